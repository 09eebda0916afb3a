"""Turns the values the python dBase libraries return into JSON values:
texts stay texts, numbers numbers, dates 'YYYY-MM-DD', logicals booleans,
empty values null."""
import datetime
import decimal


def to_json(value):
    if value is None or isinstance(value, (bool, str, int, float)):
        return value
    if isinstance(value, decimal.Decimal):
        return float(value)
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, bytes):
        return value.decode('cp852')
    raise TypeError('no JSON form for %r' % (value,))
