"""The release program is linked statically, as the presets and every
package promise: its ELF file asks for no dynamic loader (no PT_INTERP
program header), so it runs with nothing else installed.

Usage: python3 tests/static_link_test.py build/release/coaxzo
"""

import struct
import sys
import unittest

PT_INTERP = 3
PROGRAM = None


def program_header_types(path):
    """The type of every program header of an ELF file."""
    with open(path, "rb") as elf:
        data = elf.read()
    if data[:4] != b"\x7fELF":
        raise AssertionError("%s is not an ELF file" % path)
    wide, order = data[4] == 2, "<" if data[5] == 1 else ">"
    if wide:
        phoff, = struct.unpack_from(order + "Q", data, 0x20)
        entry_size, count = struct.unpack_from(order + "HH", data, 0x36)
    else:
        phoff, = struct.unpack_from(order + "I", data, 0x1C)
        entry_size, count = struct.unpack_from(order + "HH", data, 0x2A)
    return [struct.unpack_from(order + "I", data, phoff + i * entry_size)[0]
            for i in range(count)]


class StaticLink(unittest.TestCase):
    def test_no_dynamic_loader(self):
        types = program_header_types(PROGRAM)
        self.assertTrue(types)
        self.assertNotIn(PT_INTERP, types, "linked dynamically")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
