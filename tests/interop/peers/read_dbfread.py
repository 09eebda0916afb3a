"""Reads a table with dbfread (code page 852, deleted records loaded) and
prints header, fields and records as JSON. dbfread keeps live and deleted
records in two lists, each in file order."""
import json
import sys

import dbfread

from peer_values import to_json


def main(path):
    table = dbfread.DBF(path, encoding='cp852', load=True, char_decode_errors='strict')
    h = table.header
    out = {
        'header': {
            'version': h.dbversion,
            'numrecords': h.numrecords,
            'headerlen': h.headerlen,
            'recordlen': h.recordlen,
            'language_driver': h.language_driver,
        },
        'fields': [{'name': f.name, 'type': f.type, 'length': f.length,
                    'decimals': f.decimal_count, 'address': f.address}
                   for f in table.fields],
        'live': [{k: to_json(v) for k, v in r.items()} for r in table.records],
        'deleted': [{k: to_json(v) for k, v in r.items()} for r in table.deleted],
    }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main(sys.argv[1])
