"""Writes tables with the `dbf` package for our reader to check.

  write_dbf.py create PATH   new dBase III table with a memo file, code page
                             852, Polish letters, a deleted record
  write_dbf.py append PATH   appends one record to an existing table

Prints the records it wrote, in file order, as JSON."""
import datetime
import json
import sys

import dbf

from peer_values import to_json

SPEC = 'NAZWA C(30); KWOTA N(12,2); ILOSC N(5,0); DATA D; OK L; OPIS M'
NAMES = ['NAZWA', 'KWOTA', 'ILOSC', 'DATA', 'OK', 'OPIS']

# (deleted, values); memo texts span blocks and hold line breaks.
CREATED = [
    (False, ('Zażółć gęślą jaźń', 1234.56, 7, datetime.date(2024, 2, 29), True,
             'Notatka: ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ')),
    (False, ('Łódź Kaliska', -0.5, -42, None, False, '')),
    (True, ('usunięty wiersz', -99999.99, 0, datetime.date(1999, 12, 31), True,
            'pierwszy wiersz\r\ndrugi wiersz')),
    (False, ('Źdźbło', 0.01, 99999, datetime.date(1950, 1, 1), False,
             'ĄĘ' * 400)),
]
APPENDED = (False, ('dopisał peer', -7.25, 3, datetime.date(2025, 6, 30), True, 'Żółw'))


def report(rows):
    out = [{'deleted': d, 'values': {n: to_json(v) for n, v in zip(NAMES, vals)}} for d, vals in rows]
    json.dump(out, sys.stdout, ensure_ascii=False)


def create(path):
    table = dbf.Table(path, SPEC, dbf_type='db3', codepage='cp852')
    table.open(dbf.READ_WRITE)
    for deleted, values in CREATED:
        table.append(values)
        if deleted:
            dbf.delete(table[-1])
    table.close()
    report(CREATED)


def append(path):
    table = dbf.Table(path, codepage='cp852')
    table.open(dbf.READ_WRITE)
    deleted, values = APPENDED
    table.append(dict(zip([n.lower() for n in NAMES], values)))
    table.close()
    report([APPENDED])


if __name__ == '__main__':
    {'create': create, 'append': append}[sys.argv[1]](sys.argv[2])
