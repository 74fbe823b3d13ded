"""Names the test classes of a unittest suite, one a line: the classes that
define a test method of their own. The build gives each its own ctest
entry, so that a failure names the class it is in.

Usage: python3 tests/test_classes.py tests/dialogue_test.py
"""

import ast
import sys


def test_classes(path):
    tree = ast.parse(open(path, encoding="utf-8").read(), path)
    for node in tree.body:
        if isinstance(node, ast.ClassDef) and any(
                isinstance(item, ast.FunctionDef) and item.name.startswith("test_")
                for item in node.body):
            yield node.name


if __name__ == "__main__":
    sys.stdout.write("".join(name + "\n" for name in test_classes(sys.argv[1])))
