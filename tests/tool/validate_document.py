#!/usr/bin/python3
"""Checks a rykdbg --json document against the schema.

Usage: validate_document.py SCHEMA DOCUMENT
       validate_document.py --each SCHEMA DOCUMENTS
       validate_document.py --all SCHEMA FOLDER
The first form prints one line per violation (its place in the document and
the reason) and exits 1 when there is any, 2 when the document is not JSON.
The second takes a JSON array of documents and prints one line for each, in
order: "accepted", or "refused: " and its first violation.
The third checks every document in FOLDER, prints each violation with the
document's name and the document, and exits 1 when there is any.
"""
import json
import os
import sys

import jsonschema


def violations(validator, document):
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    return [f"{'/'.join(str(part) for part in error.absolute_path) or '(document)'}: {error.message}"
            for error in errors]


def check_folder(validator, folder):
    names = sorted(os.listdir(folder))
    refused = 0
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as document_file:
            text = document_file.read()
        try:
            found = violations(validator, json.loads(text))
        except ValueError as fault:
            found = [f"not a JSON document: {fault}"]
        if found:
            refused += 1
            print(f"{name}:\n" + "\n".join(found) + f"\n{text}")
    print(f"{len(names)} documents, {refused} refused")
    return 1 if refused else 0


def main():
    if sys.argv[1] == "--all":
        with open(sys.argv[2], encoding="utf-8") as schema_file:
            return check_folder(jsonschema.Draft7Validator(json.load(schema_file)), sys.argv[3])
    each = sys.argv[1] == "--each"
    schema_path, document_path = sys.argv[2:4] if each else sys.argv[1:3]
    with open(schema_path, encoding="utf-8") as schema_file:
        validator = jsonschema.Draft7Validator(json.load(schema_file))
    try:
        with open(document_path, encoding="utf-8") as document_file:
            document = json.load(document_file)
    except ValueError as fault:
        print(f"not a JSON document: {fault}")
        return 2
    if each:
        for one in document:
            found = violations(validator, one)
            print(f"refused: {found[0]}" if found else "accepted")
        return 0
    found = violations(validator, document)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
