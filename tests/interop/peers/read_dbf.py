"""Reads a table with the `dbf` package (code page 852) and prints fields and
records in file order, each with its deleted flag, as JSON."""
import json
import sys

import dbf

from peer_values import to_json


def main(path):
    table = dbf.Table(path, codepage='cp852')
    table.open(dbf.READ_ONLY)
    try:
        names = table.field_names
        fields = []
        for name in names:
            info = table.field_info(name)
            fields.append({'name': name.upper(), 'type': chr(info.field_type),
                           'length': info.length, 'decimals': info.decimal})
        records = [{'deleted': dbf.is_deleted(r),
                    'values': {n.upper(): to_json(r[n]) for n in names}}
                   for r in table]
        out = {'count': len(table), 'fields': fields, 'records': records}
    finally:
        table.close()
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main(sys.argv[1])
