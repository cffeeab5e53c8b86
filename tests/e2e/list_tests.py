"""Prints the id of every end-to-end test method in this folder, one
"module.Class.method" a line, so that CMake registers each as a test of its
own and ctest can spread them over the cores. The unittest loader finds the
tests, so classes made at import time (the relayed Spark suites) count too.
Exits 1, naming the modules, when one of them does not import."""

import os
import sys
import unittest


def test_ids(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from test_ids(test)
        else:
            yield test.id()


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, folder)
    loader = unittest.TestLoader()
    modules = sorted(name[:-3] for name in os.listdir(folder)
                     if name.endswith("_test.py"))
    # A test class imported into another module is still one test.
    ids = dict.fromkeys(
        test_id for module in modules
        for test_id in test_ids(loader.loadTestsFromName(module)))
    if loader.errors:
        sys.stderr.write("".join(loader.errors))
        return 1
    print("\n".join(ids))
    return 0


if __name__ == "__main__":
    sys.exit(main())
