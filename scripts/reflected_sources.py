#!/usr/bin/env python3
"""Lists the classes with a `static void reflect(...)` in the game's headers, with their
public fields (their own and those of base classes found in the same headers), as a C++
table that the content check compares with the registry: a reflected class that no
registration function registers, or a public field that is neither scene data nor marked
code-only, is a content fault.

Usage: reflected_sources.py ROOT OUTPUT.cpp DIR...
"""
import os
import re
import sys

CLASS = re.compile(r'\b(class|struct)\s+(\w+)\s*(?:final\s*)?(?::([^{;]*))?\{')
SKIP = ('static ', 'using ', 'friend ', 'typedef ', 'enum ', 'template', 'virtual ',
        'explicit ', 'operator', 'struct ', 'class ', 'union ', 'constexpr ', 'inline ')


def strip(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    text = re.sub(r'//[^\n]*', ' ', text)
    text = re.sub(r'"(?:\\.|[^"\\])*"', '""', text)
    text = re.sub(r'^\s*#[^\n]*', ' ', text, flags=re.M)
    return text


def drop_angles(text):
    while True:
        new = re.sub(r'<[^<>]*>', '', text)
        if new == text:
            return text
        text = new


def field_names(statement):
    s = ' '.join(statement.split())
    if not s or s.startswith(SKIP) or s.startswith('~') or re.search(r'\boperator\b', s):
        return []
    s = drop_angles(s)
    s = s.split('=', 1)[0]
    if '(' in s or '{' in s or ':' in s.replace('::', ''):
        return []
    names = []
    for part in s.split(','):
        m = re.search(r'(\w+)\s*(?:\[[^\]]*\]\s*)*$', part.strip())
        if m and m.group(1) not in ('const', 'mutable'):
            names.append(m.group(1))
    # "int a, b": only the first part carries the type; all parts name fields.
    return names if len(s.split()) > 1 else []


def parse_body(body, default_access):
    """Public fields and whether the body declares `static void reflect(`."""
    access = default_access
    fields = []
    reflects = False
    depth = 0
    statement = ''
    i = 0
    while i < len(body):
        ch = body[i]
        if ch == '{':
            if depth == 0:
                head = drop_angles(' '.join(statement.split()))
                is_init = ('(' not in head and not re.match(r'(enum|struct|class|union)\b', head)
                           and head != '')
                if is_init:
                    # a brace initialiser: skip it, the statement goes on to its ';'
                    level = 0
                    while i < len(body):
                        if body[i] == '{':
                            level += 1
                        elif body[i] == '}':
                            level -= 1
                            if level == 0:
                                break
                        i += 1
                    statement += ' '
                    i += 1
                    continue
                if 'reflect(' in head and head.startswith('static'):
                    reflects = True
                statement = ''
            depth += 1
        elif ch == '}':
            depth -= 1
            if depth == 0:
                statement = ''
        elif depth == 0:
            if ch == ';':
                s = statement.strip()
                if re.match(r'static\s+void\s+reflect\s*\(', ' '.join(s.split())):
                    reflects = True
                elif access == 'public':
                    fields.extend(field_names(s))
                statement = ''
            else:
                statement += ch
                m = re.search(r'\b(public|private|protected)\s*:(?!:)$', statement)
                if m:
                    access = m.group(1)
                    statement = ''
        i += 1
    return fields, reflects


def scan(path):
    text = strip(open(path, encoding='utf-8').read())
    classes = []
    for m in CLASS.finditer(text):
        # Only classes at namespace level: count the braces before them.
        before = text[:m.start()]
        depth = before.count('{') - before.count('}')
        namespaces = len(re.findall(r'\bnamespace\s+[\w:]*\s*\{', before)) - \
            len(re.findall(r'}\s*//\s*namespace', before))
        if depth > max(namespaces, 0):
            continue
        start = m.end()
        level, j = 1, start
        while j < len(text) and level:
            if text[j] == '{':
                level += 1
            elif text[j] == '}':
                level -= 1
            j += 1
        body = text[start:j - 1]
        bases = []
        if m.group(3):
            for b in drop_angles(m.group(3)).split(','):
                words = b.replace('public', '').replace('private', '').replace('protected', '')
                words = words.replace('virtual', '').strip()
                if words:
                    bases.append(words.split('::')[-1].strip())
        fields, reflects = parse_body(body, 'public' if m.group(1) == 'struct' else 'private')
        classes.append({'name': m.group(2), 'bases': bases, 'fields': fields, 'reflects': reflects})
    return classes


def main():
    root, output, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    found = {}
    headers = []
    for d in dirs:
        for base, _, files in sorted(os.walk(os.path.join(root, d))):
            for f in sorted(files):
                if f.endswith('.h'):
                    rel = os.path.relpath(os.path.join(base, f), root)
                    for c in scan(os.path.join(root, rel)):
                        c['header'] = rel
                        found.setdefault(c['name'], c)
    rows = []
    for name, c in sorted(found.items()):
        if not c['reflects']:
            continue
        fields, todo, seen = [], [name], set()
        while todo:
            n = todo.pop(0)
            if n in seen or n not in found:
                continue
            seen.add(n)
            fields.extend(found[n]['fields'])
            todo.extend(found[n]['bases'])
        if c['header'] not in headers:
            headers.append(c['header'])
        fs = ', '.join('"%s"' % f for f in fields)
        rows.append('        {typeid(hb::%s), "%s", "%s", {%s}},' % (name, name, c['header'], fs))
    out = ['// Made by scripts/reflected_sources.py from the headers; do not edit.',
           '#include <vector>', '', '#include "platform/data/registry.h"']
    out += ['#include "%s"' % h for h in headers]
    out += ['', 'namespace hb {', '',
            'const std::vector<ReflectedClass>& reflectedClasses() {',
            '    static const std::vector<ReflectedClass> classes = {']
    out += rows
    out += ['    };', '    return classes;', '}', '', '}  // namespace hb', '']
    text = '\n'.join(out)
    if not os.path.exists(output) or open(output, encoding='utf-8').read() != text:
        with open(output, 'w', encoding='utf-8') as f:
            f.write(text)


if __name__ == '__main__':
    main()
