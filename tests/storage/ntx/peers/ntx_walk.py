#!/usr/bin/python3
"""Independent .ntx reader for the tests, written from the file-format notes.

Usage: ntx_walk.py FILE
Prints a header line, then one line per entry in tree order:
    <recno> <key as hex>
Exits 1 with a message on standard error at the first structural problem:
pages out of range or revisited, counts above the maximum, non-root pages
below the minimum fill, leaves at different depths, entries out of order
(key bytes, then record number), or a broken free-page chain.
"""
import struct
import sys

PAGE = 1024


def fail(msg):
    sys.stderr.write("ntx_walk: " + msg + "\n")
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if len(data) < PAGE:
        fail("file shorter than the header page")
    sig, counter, root, free, item_size, key_len, decimals, max_items, half = struct.unpack_from("<HHIIHHHHH", data, 0)
    if sig not in (6, 7):
        fail("signature %d" % sig)
    if item_size != key_len + 8:
        fail("item size %d for key length %d" % (item_size, key_len))
    if 2 + 2 * (max_items + 1) + (max_items + 1) * item_size > PAGE:
        fail("maximum %d does not fit a page" % max_items)
    expr = data[22:278].split(b"\0")[0]
    cond = data[280:536].split(b"\0")[0] if sig & 1 else b""
    n_pages = len(data) // PAGE
    seen = set()
    leaf_depths = set()
    entries = []

    def page_at(off):
        if off % PAGE or off < PAGE or off + PAGE > len(data):
            fail("page offset %d outside the file" % off)
        if off in seen:
            fail("page %d reached twice" % off)
        seen.add(off)
        return data[off:off + PAGE]

    def walk(off, depth, is_root):
        pg = page_at(off)
        count = struct.unpack_from("<H", pg, 0)[0]
        if count > max_items:
            fail("page %d holds %d entries, maximum %d" % (off, count, max_items))
        if not is_root and count < half:
            fail("page %d holds %d entries, minimum %d" % (off, count, half))
        items = []
        for i in range(count + 1):
            slot = struct.unpack_from("<H", pg, 2 + 2 * i)[0]
            if slot + item_size > PAGE:
                fail("page %d: item offset %d" % (off, slot))
            child, recno = struct.unpack_from("<II", pg, slot)
            key = pg[slot + 8:slot + 8 + key_len]
            items.append((child, recno, key))
        leaf = items[0][0] == 0
        if leaf:
            leaf_depths.add(depth)
        for i, (child, recno, key) in enumerate(items):
            if (child == 0) != leaf:
                fail("page %d mixes leaf and interior pointers" % off)
            if child:
                walk(child, depth + 1, False)
            if i < count:
                entries.append((key, recno))

    walk(root, 0, True)
    if len(leaf_depths) > 1:
        fail("leaves at depths %s" % sorted(leaf_depths))
    for a, b in zip(entries, entries[1:]):
        if a > b:
            fail("entries out of order: %r/%d before %r/%d" % (a[0], a[1], b[0], b[1]))
    free_pages = 0
    off = free
    while off:
        if off in seen:
            fail("free page %d is also in the tree or the chain loops" % off)
        pg = page_at(off)
        free_pages += 1
        off = struct.unpack_from("<I", pg, 0)[0]
    print("header counter=%d keylen=%d decimals=%d max=%d half=%d unique=%d expr=%s cond=%s pages=%d tree=%d free=%d"
          % (counter, key_len, decimals, max_items, half, data[278], expr.decode("latin-1"),
             cond.decode("latin-1"), n_pages - 1, len(seen) - free_pages, free_pages))
    for key, recno in entries:
        print("%d %s" % (recno, key.hex()))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1])
