#!/usr/bin/python3
"""Checks a rykdbg --json document against the schema.

Usage: validate_document.py SCHEMA DOCUMENT
Prints one line per violation (its place in the document and the reason) and
exits 1 when there is any, 2 when the document is not JSON.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    try:
        with open(sys.argv[2], encoding="utf-8") as document_file:
            document = json.load(document_file)
    except ValueError as fault:
        print(f"not a JSON document: {fault}")
        return 2
    errors = sorted(jsonschema.Draft7Validator(schema).iter_errors(document), key=lambda e: list(e.absolute_path))
    for error in errors:
        place = "/".join(str(part) for part in error.absolute_path) or "(document)"
        print(f"{place}: {error.message}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
