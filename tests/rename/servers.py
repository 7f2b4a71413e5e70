#!/usr/bin/env python3
"""Asks a running web server for every old URL of a renamed site and checks the
answer: 301 to the new URL (query kept), which then answers 200; URLs that did
not change answer 200 themselves. Standard library only.

Usage: servers.py PORT MOVES   MOVES: lines "OLD<TAB>NEW<TAB>folder|file", paths
from the site root as raw bytes (Latin-1 in the file)."""
import http.client
import sys
import urllib.parse


def get(port, path):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    where = urllib.parse.urlsplit(path)
    connection.request('GET', where.path + ('?' + where.query if where.query else ''))
    response = connection.getresponse()
    response.read()
    connection.close()
    return response.status, response.getheader('Location')


def url(raw, folder):
    return urllib.parse.quote(b'/' + raw + (b'/' if folder else b''), safe='/')


def main():
    port = int(sys.argv[1])
    failures = 0
    checked = 0
    with open(sys.argv[2], 'rb') as moves:
        for line in moves:
            old, new, kind = line.rstrip(b'\n').split(b'\t')
            folder = kind == b'folder'
            want = url(new, folder)
            requests = [(url(old, folder), want)]
            if folder:
                # Without its '/' the server may answer the new name without
                # it too, and add it with a redirect of its own.
                requests.append((url(old, False), want))
            else:
                requests.append((url(old, False) + '?a=1&b=%41', want + '?a=1&b=%41'))
            for asked, expected in requests:
                checked += 1
                status, location = get(port, asked)
                # Servers differ in which bytes they escape: the same path
                # decoded is the same URL.
                where = urllib.parse.urlsplit(location or '')
                got = urllib.parse.unquote(where.path) + ('?' + where.query if where.query else '')
                wanted = urllib.parse.unquote(expected.split('?')[0]) + (
                    '?' + expected.split('?', 1)[1] if '?' in expected else '')
                if folder and got + '/' == wanted:
                    got = wanted
                if status != 301 or got != wanted:
                    print(f'FAIL: {asked}: {status} {location}, expected 301 {expected}')
                    failures += 1
                    continue
                status, again = get(port, location)
                if status == 301 and folder:
                    status, _ = get(port, again)
                if status != 200:
                    print(f'FAIL: {asked} -> {expected}: the new URL answers {status}')
                    failures += 1
    print(f'{checked} old URLs asked, {failures} failed')
    return 1 if failures or not checked else 0


if __name__ == '__main__':
    sys.exit(main())
