# SPDX-License-Identifier: GPL-3.0-or-later
"""The parts of scripts/mutate that need no build: which mutants a C++ file has, the sample, the
listings it reads back (survivors, equivalents), the changed lines of a diff, and the map from a
source file to the tests whose programs are built from it.

Every mutant changes one line. Operators work on tokens of a line whose comments are blanked and
whose string and character literals are masked, so nothing inside a literal or a comment is ever
taken for code.
"""

import bisect
import dataclasses
import json
import os
import random
import re

# A masked literal's insides: no operator, identifier or digit looks like it.
HIDDEN = "\x01"

ARROW = " → "
REMOVED = "(removed)"


# ---------------------------------------------------------------------------------------------
# Masking


@dataclasses.dataclass(frozen=True)
class Literal:
    """A string literal: offsets of its insides in the file's text."""

    body_start: int
    body_end: int
    raw: bool


def mask(text):
    """Returns (code, masked, literals) for TEXT, each as long as TEXT with the same line breaks.

    code: comments blanked. masked: comments blanked and the insides of string and character
    literals replaced by HIDDEN. literals: the string literals.
    """
    code = list(text)
    masked = list(text)
    literals = []
    n = len(text)
    i = 0

    def blank(start, end):
        for k in range(start, end):
            if text[k] != "\n":
                code[k] = " "
                masked[k] = " "

    def hide(start, end):
        for k in range(start, end):
            if text[k] != "\n":
                masked[k] = HIDDEN

    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(i, end)
            i = end
        elif c == '"':
            prefix = _word_before(text, i)
            if prefix in ("R", "u8R", "uR", "UR", "LR"):
                open_paren = text.find("(", i + 1)
                delimiter = text[i + 1:open_paren] if open_paren >= 0 else ""
                close = text.find(")" + delimiter + '"', open_paren + 1) if open_paren >= 0 else -1
                if close < 0:
                    break  # unterminated: leave the rest alone
                literals.append(Literal(open_paren + 1, close, True))
                hide(i + 1, close + len(delimiter) + 1)
                i = close + len(delimiter) + 2
            else:
                end = _quoted_end(text, i, '"')
                literals.append(Literal(i + 1, end - 1, False))
                hide(i + 1, end - 1)
                i = end
        elif c == "'" and not _in_number(text, i):
            end = _quoted_end(text, i, "'")
            hide(i + 1, end - 1)
            i = end
        else:
            i += 1
    return "".join(code), "".join(masked), literals


def _word_before(text, i):
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    return text[start:i]


def _in_number(text, i):
    """Whether the ' at I is a digit separator (1'000) rather than a character literal."""
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "_.'"):
        start -= 1
    return start < i and text[start].isdigit()


def _quoted_end(text, i, quote):
    """The offset after the literal opened by the quote at I (or the end of its line)."""
    k = i + 1
    while k < len(text):
        if text[k] == "\\":
            k += 2
        elif text[k] == quote:
            return k + 1
        elif text[k] == "\n":
            return k
        else:
            k += 1
    return len(text)


# ---------------------------------------------------------------------------------------------
# Tokens of a masked line

_PUNCTUATORS = sorted(
    ["<=>", "<<=", ">>=", "...", "->*", "::", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
     "&&", "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", ".*", "##"],
    key=len, reverse=True)

_TOKEN = re.compile(r"(?P<space>\s+)|(?P<ident>[A-Za-z_]\w*)"
                    r"|(?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)|(?P<hidden>\x01+)"
                    r"|(?P<punct>" + "|".join(re.escape(p) for p in _PUNCTUATORS) + r"|.)")


@dataclasses.dataclass(frozen=True)
class Token:
    kind: str
    text: str
    start: int
    end: int


def tokens(line):
    out = []
    for m in _TOKEN.finditer(line):
        if m.lastgroup != "space":
            out.append(Token(m.lastgroup, m.group(), m.start(), m.end()))
    return out


# ---------------------------------------------------------------------------------------------
# Mutants


@dataclasses.dataclass(frozen=True, order=True)
class Mutant:
    """One change to one line: EDITS are (start, end, replacement) on the line, left to right."""

    path: str
    line: int  # from 1
    edits: tuple
    operator: str
    old: str  # the line's code as shown: comments left out, stripped
    new: str

    def apply(self, line):
        """LINE as the mutant has it; a removed statement leaves no blanks behind."""
        line = _apply(line, self.edits)
        return line if line.strip() else ""

    def shown(self):
        return f"{self.path}:{self.line}: {self.old}{ARROW}{self.new or REMOVED}"


# Statements that change nothing a test can see, or that only the compiler reads.
_LOGGING = ("qDebug", "qInfo", "qWarning", "qCritical", "qCDebug", "qCInfo", "qCWarning",
            "qCCritical", "syslog")
_SKIPPED_STATEMENTS = re.compile(r"^\s*(?:static_assert\b|(?:" + "|".join(_LOGGING)
                                 + r")\b|std::clog\b)")

_RELATIONAL = {"<": ("<=", ">="), "<=": ("<", ">"), ">": (">=", "<="), ">=": (">", "<"),
               "==": ("!=",), "!=": ("==",), "&&": ("||",), "||": ("&&",)}

_NOT_CALLS = {"return", "delete", "throw", "co_return", "co_yield", "co_await", "goto", "sizeof",
              "static_assert", "typedef", "using", "new", "case", "default", "else", "do", "if",
              "while", "for", "switch", "break", "continue", "namespace", "template", "emit"}

_DECLARATION = re.compile(r"^\s*(?:const\s+)?(?:auto|[A-Za-z_][\w:]*(?:<.*>)?)(?:\s*[&*]+\s*|\s+)"
                          r"(?:(?P<name>[A-Za-z_]\w*)|\[[\w\s,]*\])\s*(?:=(?!=)|\{)")

_INTEGER = re.compile(r"^(?:(?P<hex>0[xX][0-9a-fA-F']+)|(?P<bin>0[bB][01']+)|(?P<dec>\d[\d']*))"
                      r"(?P<suffix>[A-Za-z_]\w*)?$")


def mutants_of(path, text, lines=None):
    """Every mutant of TEXT (the file PATH), on the lines numbered in LINES (all when None)."""
    code, masked, literals = mask(text)
    original_lines = text.split("\n")
    code_lines = code.split("\n")
    masked_lines = masked.split("\n")
    skipped = _skipped_lines(masked_lines)
    starts = [0]
    for line in original_lines[:-1]:
        starts.append(starts[-1] + len(line) + 1)

    strings_by_line = {}
    for literal in literals:
        number = bisect.bisect_right(starts, literal.body_start) - 1
        if "\n" not in text[literal.body_start:literal.body_end]:
            strings_by_line.setdefault(number, []).append(
                (literal.body_start - starts[number], literal.body_end - starts[number]))

    found = []
    for index, masked_line in enumerate(masked_lines):
        number = index + 1
        if (lines is not None and number not in lines) or index in skipped:
            continue
        edits = []  # (operator, edits)
        toks = tokens(masked_line)
        edits += _operator_edits(masked_line, toks)
        edits += _condition_edits(masked_line, toks)
        edits += _integer_edits(toks)
        edits += _return_edits(toks)
        edits += _removal_edits(masked_lines, index, toks)
        edits += _string_edits(original_lines[index], masked_line,
                               strings_by_line.get(index, []))
        seen = set()
        old = code_lines[index].strip()
        for operator, change in edits:
            change = tuple(sorted(change))
            new_original = _apply(original_lines[index], change)
            if new_original in seen or new_original == original_lines[index]:
                continue
            seen.add(new_original)
            new = _apply(code_lines[index], change).strip()
            found.append(Mutant(path, number, change, operator, old, new))
    return found


def _apply(line, edits):
    for start, end, replacement in reversed(edits):
        line = line[:start] + replacement + line[end:]
    return line


def _skipped_lines(masked_lines):
    """Lines no mutant goes on: blank or comment only, preprocessor lines, skipped statements."""
    skipped = set()
    continued = False
    statement = False
    depth = 0
    for index, line in enumerate(masked_lines):
        stripped = line.strip()
        if continued or stripped.startswith("#"):
            skipped.add(index)
            continued = line.rstrip().endswith("\\")
            continue
        if not stripped:
            skipped.add(index)
            continue
        if not statement and _SKIPPED_STATEMENTS.match(line):
            statement = True
            depth = 0
        if statement:
            skipped.add(index)
            for c in line:
                if c in "([{":
                    depth += 1
                elif c in ")]}":
                    depth -= 1
                elif c == ";" and depth <= 0:
                    statement = False
                    break
    return skipped


def _spaced(line, tok):
    """Whether TOK stands between blanks (or at the line's edge): a binary operator as the format
    writes one, never a template's bracket or a reference."""
    before = line[:tok.start]
    after = line[tok.end:]
    return (not before.strip() or before.endswith(" ")) and (not after.strip()
                                                           or after.startswith(" "))


def _operator_edits(line, toks):
    out = []
    for k, tok in enumerate(toks):
        if tok.kind != "punct" or tok.text not in _RELATIONAL or not _spaced(line, tok):
            continue
        if k > 0 and toks[k - 1].text in ("operator", "template"):
            continue
        if k == 0 and tok.text in ("<", ">"):
            continue  # a wrapped template argument list, perhaps
        if tok.text in ("&&", "||") and _beside_another_logical(toks, k):
            continue  # a && b || c: the compiler asks for parentheses and refuses
        for replacement in _RELATIONAL[tok.text]:
            name = "logical" if tok.text in ("&&", "||") else "relational"
            out.append((name, [(tok.start, tok.end, replacement)]))
    return out


def _beside_another_logical(toks, k):
    """Whether the bracketed group around token K holds another && or || of its own level."""
    depth = 0
    for j in range(k - 1, -1, -1):
        if toks[j].text in (")", "]", "}"):
            depth += 1
        elif toks[j].text in ("(", "[", "{"):
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and toks[j].text in ("&&", "||"):
            return True
    depth = 0
    for j in range(k + 1, len(toks)):
        if toks[j].text in ("(", "[", "{"):
            depth += 1
        elif toks[j].text in (")", "]", "}"):
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and toks[j].text in ("&&", "||"):
            return True
    return False


def _matching(toks, k):
    """The index of the token closing the bracket at K on the same line, or None."""
    depth = 0
    for j in range(k, len(toks)):
        if toks[j].text in ("(", "[", "{"):
            depth += 1
        elif toks[j].text in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return j
    return None


def _condition_edits(line, toks):
    out = []
    for k, tok in enumerate(toks):
        if tok.text not in ("if", "while") or k + 1 >= len(toks):
            continue
        if toks[k + 1].text in ("constexpr", "consteval") or toks[k + 1].text != "(":
            continue
        close = _matching(toks, k + 1)
        if close is None or close == k + 2:
            continue
        inner = toks[k + 2:close]
        # if (INIT; COND): only the condition.
        depth = 0
        first = 0
        for j, t in enumerate(inner):
            if t.text in ("(", "[", "{"):
                depth += 1
            elif t.text in (")", "]", "}"):
                depth -= 1
            elif t.text == ";" and depth == 0:
                first = j + 1
        if first >= len(inner):
            continue
        start, end = inner[first].start, inner[-1].end
        condition = line[start:end]
        declared = _DECLARATION.match(condition)
        if declared:
            # if (auto* p = Find()): the declaration stays, the test after it changes.
            if first or not declared.group("name"):
                continue
            name = declared.group("name")
            tests = [("negated", f"; !{name}"), ("forced", "; true"), ("forced", "; false")]
            for operator, text in tests:
                out.append((operator, [(end, end, text)]))
            continue
        out.append(("negated", [(start, start, "!("), (end, end, ")")]))
        if condition.strip() not in ("true", "false"):
            # A loop forced on only ever hangs until its time-out: not worth the wait.
            forced = ("false",) if tok.text == "while" else ("true", "false")
            for value in forced:
                out.append(("forced", [(start, end, value)]))
    return out


def _integer_edits(toks):
    out = []
    for k, tok in enumerate(toks):
        if tok.kind != "number":
            continue
        m = _INTEGER.match(tok.text)
        if not m:
            continue
        suffix = m.group("suffix") or ""
        if m.group("dec") and suffix[:1] in ("e", "E"):
            continue  # a floating-point number
        if m.group("hex") and suffix[:1] in ("p", "P"):
            continue
        # virtual void F() = 0;
        if (tok.text == "0" and k >= 2 and toks[k - 1].text == "=" and k + 1 < len(toks)
                and toks[k + 1].text == ";" and toks[k - 2].text in (")", "const", "override",
                                                                        "noexcept")):
            continue
        digits = tok.text[:len(tok.text) - len(suffix)].replace("'", "")
        if m.group("hex"):
            value, base, prefix = int(digits[2:], 16), "x", digits[:2]
            if digits[2:] != digits[2:].lower():
                base = "X"
        elif m.group("bin"):
            value, base, prefix = int(digits[2:], 2), "b", digits[:2]
        elif len(digits) > 1 and digits.startswith("0"):
            value, base, prefix = int(digits, 8), "o", "0"
        else:
            value, base, prefix = int(digits), "d", ""
        width = len(digits) - len(prefix)
        # 0 only goes up: below it most types refuse it, and no code compares against it.
        for changed in (value + 1, value - 1):
            if changed < 0:
                continue
            text = prefix + format(changed, base).rjust(width if base != "d" else 0, "0") + suffix
            out.append(("integer", [(tok.start, tok.end, text)]))
    return out


def _return_edits(toks):
    out = []
    for k in range(len(toks) - 2):
        if (toks[k].text == "return" and toks[k + 1].text in ("true", "false")
                and toks[k + 2].text == ";"):
            other = "false" if toks[k + 1].text == "true" else "true"
            out.append(("return", [(toks[k + 1].start, toks[k + 1].end, other)]))
    return out


def _starts_statement(masked_lines, index):
    """Whether line INDEX begins a statement of its own: the code before it ends one."""
    for k in range(index - 1, -1, -1):
        before = masked_lines[k].strip()
        if before and not before.startswith("#"):
            return before[-1] in "{};:"
    return False


def _closes_switch(masked_lines, index):
    """Whether the code after line INDEX begins with the "}" that closes a switch's body: a break
    just before it leaves the switch where its end would."""
    k = index + 1
    while k < len(masked_lines) and (not masked_lines[k].strip()
                                     or masked_lines[k].strip().startswith("#")):
        k += 1
    if k >= len(masked_lines) or not masked_lines[k].strip().startswith("}"):
        return False
    depth = 0
    for j in range(k, -1, -1):
        line = masked_lines[j]
        start = line.index("}") if j == k else len(line) - 1
        for c in range(start, -1, -1):
            if line[c] == "}":
                depth += 1
            elif line[c] == "{":
                depth -= 1
                if depth == 0:
                    return re.search(r"\bswitch\s*\(.*\)\s*$", line[:c]) is not None
    return False


def _removal_edits(masked_lines, index, toks):
    if not toks or toks[-1].text != ";" or not _starts_statement(masked_lines, index):
        return []
    whole = [(toks[0].start, toks[-1].end, "")]
    if len(toks) == 2 and toks[0].text in ("break", "continue"):
        if toks[0].text == "break" and _closes_switch(masked_lines, index):
            return []
        return [("jump", whole)]
    # NAME[::.->NAME]...(...)[.NAME(...)]...;
    if toks[0].kind != "ident" or toks[0].text in _NOT_CALLS:
        return []
    k = 1
    calls = 0
    while k < len(toks) - 1:
        t = toks[k]
        if t.text in ("::", ".", "->") and k + 1 < len(toks) and toks[k + 1].kind == "ident":
            k += 2
        elif t.text == "(":
            close = _matching(toks, k)
            if close is None:
                return []
            calls += 1
            k = close + 1
        else:
            return []
    return [("call", whole)] if calls else []


_ESCAPE = re.compile(r"\\(?:x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)")
_NO_STRING_BEFORE = re.compile(r"(?:\bextern|\boperator|_Pragma\s*\(|\basm\s*\(|__attribute__.*)"
                               r"\s*(?:u8|u|U|L)?R?\"?$")


def _string_edits(original, masked_line, spans):
    out = []
    for start, end in spans:
        if start >= end:
            continue
        before = masked_line[:start]
        if _NO_STRING_BEFORE.search(before) or before.rfind("[[") > before.rfind("]]"):
            continue
        body = original[start:end]
        escape = _ESCAPE.match(body)
        first = escape.end() if escape and body.startswith("\\") else 1
        out.append(("string", [(start, start + first, "")]))
    return out


# ---------------------------------------------------------------------------------------------
# The sample and the order of the run


def sample(candidates, count, seed):
    """COUNT of CANDIDATES drawn with SEED, each file's share as large as its part of the whole."""
    ordered = sorted(candidates)
    if count is None or count >= len(ordered):
        return ordered
    by_file = {}
    for mutant in ordered:
        by_file.setdefault(mutant.path, []).append(mutant)
    total = len(ordered)
    shares = {path: count * len(items) / total for path, items in by_file.items()}
    quota = {path: int(share) for path, share in shares.items()}
    left = count - sum(quota.values())
    for path in sorted(by_file, key=lambda p: (-(shares[p] - quota[p]), p))[:left]:
        quota[path] += 1
    rng = random.Random(seed)
    chosen = []
    for path in sorted(by_file):
        chosen += rng.sample(by_file[path], quota[path])
    return sorted(chosen)


def choose(candidates, changed, count, seed):
    """(chosen, always): every candidate on a CHANGED line ({path: lines}), and COUNT of the
    others (all when None) drawn with SEED."""
    always = {m for m in candidates if m.line in changed.get(m.path, ())}
    rest = [m for m in candidates if m not in always]
    return sorted(always) + sample(rest, count, seed), always


def run_order(mutants, first, seed):
    """The order to try MUTANTS in: those in FIRST, then the rest, each taking the files in turn,
    so that a run stopped early has tried every file alike."""
    rng = random.Random(seed)

    def interleaved(group):
        by_file = {}
        for mutant in sorted(group):
            by_file.setdefault(mutant.path, []).append(mutant)
        for items in by_file.values():
            rng.shuffle(items)
        out = []
        lists = [by_file[p] for p in sorted(by_file)]
        while any(lists):
            for items in lists:
                if items:
                    out.append(items.pop(0))
        return out

    return interleaved([m for m in mutants if m in first]) + interleaved(
        [m for m in mutants if m not in first])


# ---------------------------------------------------------------------------------------------
# Listings: survivors printed by a run, equivalents with their reasons

_LISTED = re.compile(r"^(?P<path>[\w.+\-/]+\.(?:cpp|h)):(?P<line>\d+): (?P<rest>.*)$")


@dataclasses.dataclass(frozen=True)
class Listed:
    path: str
    line: int
    old: str
    new: str
    reason: str


def parse_listing(text, reasons=False):
    """The mutants named in TEXT as `file:line: old → new` (with `  # reason` when REASONS).

    Returns (entries, problems): lines that look like entries but cannot be read are problems.
    """
    entries, problems = [], []
    for number, line in enumerate(text.splitlines(), 1):
        if reasons and (not line.strip() or line.lstrip().startswith("#")):
            continue
        m = _LISTED.match(line.rstrip())
        if not m:
            if reasons:
                problems.append(f"line {number}: not `file:line: old{ARROW}new  # reason`")
            continue
        rest = m.group("rest")
        reason = ""
        if reasons:
            cut = rest.rfind("  # ")
            if cut < 0 or not rest[cut + 4:].strip():
                problems.append(f"line {number}: no reason given")
                continue
            rest, reason = rest[:cut], rest[cut + 4:].strip()
        if rest.count(ARROW) != 1:
            problems.append(f"line {number}: not one `{ARROW.strip()}`")
            continue
        old, new = rest.split(ARROW)
        new = "" if new.strip() == REMOVED else new.strip()
        entries.append(Listed(m.group("path"), int(m.group("line")), old.strip(), new, reason))
    return entries, problems


def match_listed(entries, mutants):
    """Pairs each entry with the mutant of its file and texts nearest its line, each mutant at
    most once: the texts find it wherever the line has moved. Returns {mutant: entry}."""
    by_text = {}
    for mutant in mutants:
        by_text.setdefault((mutant.path, mutant.old, mutant.new), []).append(mutant)
    matched = {}
    for entry in sorted(entries, key=lambda e: (e.path, e.line)):
        free = [m for m in by_text.get((entry.path, entry.old, entry.new), []) if m not in matched]
        if free:
            matched[min(free, key=lambda m: (abs(m.line - entry.line), m.line))] = entry
    return matched


# ---------------------------------------------------------------------------------------------
# Changed lines

_HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(?P<start>\d+)(?:,(?P<count>\d+))? @@")


def changed_lines(diff):
    """{path: {line numbers}} of the lines a `git diff -U0` adds or changes."""
    changed = {}
    path = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            target = line[4:].strip()
            path = target[2:] if target.startswith("b/") else None
        elif path and (m := _HUNK.match(line)):
            start = int(m.group("start"))
            count = int(m.group("count")) if m.group("count") is not None else 1
            changed.setdefault(path, set()).update(range(start, start + count))
    return {p: lines for p, lines in changed.items() if lines}


# ---------------------------------------------------------------------------------------------
# Which tests cover a source file


def parse_query(text):
    """`ninja -t query` output as {node: (rule, explicit, implicit, order_only)}."""
    nodes = {}
    node = None
    section = None
    for line in text.splitlines():
        if line and not line.startswith(" ") and line.endswith(":"):
            node = line[:-1]
            section = None
        elif line.startswith("  input: "):
            nodes[node] = (line[len("  input: "):], [], [], [])
            section = "input"
        elif line.startswith("  outputs:"):
            section = "outputs"
        elif section == "input" and line.startswith("    "):
            item = line.strip()
            rule, explicit, implicit, order = nodes[node]
            if item.startswith("|| "):
                order.append(item[3:])
            elif item.startswith("| "):
                implicit.append(item[2:])
            else:
                explicit.append(item)
    return nodes


def parse_deps(text):
    """`ninja -t deps` output as {object: [files it was compiled from]}."""
    deps = {}
    current = None
    for line in text.splitlines():
        if line and not line.startswith(" ") and ": #deps" in line:
            current = deps.setdefault(line.split(": #deps")[0], [])
        elif line.startswith("    ") and current is not None:
            current.append(line.strip())
        elif not line.strip():
            current = None
    return deps


def _kind(rule):
    for prefix, kind in (("CXX_COMPILER", "object"), ("CXX_EXECUTABLE_LINKER", "program"),
                         ("CXX_SHARED_LIBRARY_LINKER", "shared"),
                         ("CXX_MODULE_LIBRARY_LINKER", "shared"),
                         ("CXX_STATIC_LIBRARY_LINKER", "static")):
        if rule.startswith(prefix):
            return kind
    return None


def _in_build(path):
    return not os.path.isabs(path) and not path.startswith("../")


def test_key(test, build):
    """What names a ctest entry in every copy alike. A GoogleTest case by its command line (paths
    relative to BUILD), as its name may hold a parameter printed as bytes, addresses and all;
    any other test by its name."""
    words = [os.path.relpath(w, build) if os.path.isabs(w) else w
             for w in test.get("command", [])]
    if any(w.startswith("--gtest_filter=") for w in words):
        return " ".join(words)
    return test["name"]


def test_label(key):
    """A test as a reader knows it: the GoogleTest name, else its command line."""
    m = re.search(r"--gtest_filter=(\S+)", key)
    return m.group(1) if m else key


def test_programs(tests, build, script_programs):
    """{test key: [built files it runs]}: its command, the built files named in its arguments,
    ENVIRONMENT and REQUIRED_FILES, and SCRIPT_PROGRAMS' rows ({name pattern: [files]}) for
    scripts that find their programs themselves."""
    out = {}
    for test in tests:
        words = list(test.get("command", []))
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                for setting in prop["value"]:
                    words += setting.partition("=")[2].split(":")
            elif prop["name"] == "REQUIRED_FILES":
                words += prop["value"]
        files = []
        for word in words:
            if os.path.isabs(word):
                rel = os.path.relpath(os.path.normpath(word), build)
                if _in_build(rel):
                    files.append(rel)
        for pattern, extra in script_programs.items():
            if re.fullmatch(pattern, test["name"]):
                files += extra
        out[test_key(test, build)] = sorted(set(files))
    return out


def _tree_path(path, build, tree):
    """PATH (absolute, or relative to BUILD) relative to TREE, or None outside it."""
    rel = os.path.relpath(os.path.normpath(os.path.join(build, path)), tree)
    return None if rel.startswith("../") else rel


def derive_map(tests, build, tree, query, deps_text, script_programs):
    """The map from source files to tests.

    tests: ctest's --show-only=json-v1 "tests"; query(nodes) returns `ninja -t query` output for
    those nodes; deps_text is `ninja -t deps`. Returns a JSON-ready dict:
      tests: {test key: [programs]}
      programs: {program: {"links": [sources], "runs": [sources], "objects": count,
                           "test_sources": [its own files under tests/]}}
      objects: {source: [objects compiled from it]}
    """
    runs_of = test_programs(tests, build, script_programs)
    graph = {}
    queried = set()
    todo = sorted({p for ps in runs_of.values() for p in ps})
    while todo:
        queried.update(todo)
        found = parse_query(query(todo))
        graph.update(found)
        # Objects' order-only inputs are the build's ordering, not what a program is made of.
        todo = sorted({i for node in found.values() for i in node[1] + node[2] + node[3]
                       if _in_build(i) and i not in queried
                       and not i.startswith("cmake_object_order_depends_target_")})

    def kind(node):
        return _kind(graph[node][0]) if node in graph else None

    link_cache = {}

    def linked_objects(node):
        if node not in link_cache:
            objects = set()
            if node in graph:
                _, explicit, implicit, _ = graph[node]
                for item in explicit + implicit:
                    k = kind(item)
                    if k == "object":
                        objects.add(item)
                    elif k in ("static", "shared"):
                        objects |= linked_objects(item)
            link_cache[node] = objects
        return link_cache[node]

    def run_objects(node, seen):
        objects = set()
        if node in graph:
            _, explicit, implicit, order = graph[node]
            linked = set(explicit + implicit)
            for item in order:
                if item not in linked and item not in seen and kind(item) in ("program", "shared"):
                    seen.add(item)
                    objects |= linked_objects(item) | run_objects(item, seen)
        return objects

    deps = parse_deps(deps_text)

    def sources(obj):
        files = []
        if obj in graph:
            files += graph[obj][1]
        files += deps.get(obj, [])
        return {rel for rel in (_tree_path(f, build, tree) for f in files) if rel}

    source_cache = {}

    def sources_of(objects):
        out = set()
        for obj in objects:
            if obj not in source_cache:
                source_cache[obj] = sources(obj)
            out |= source_cache[obj]
        return out

    programs = {}
    for program in sorted({p for ps in runs_of.values() for p in ps}):
        linked = linked_objects(program)
        own = sources_of(linked)
        programs[program] = {
            "links": sorted(own),
            "runs": sorted(sources_of(run_objects(program, {program})) - own),
            "objects": len(linked),
            "test_sources": sorted(s for s in own if s.startswith("tests/")),
        }
    objects_of = {}
    for obj, (rule, explicit, _, _) in graph.items():
        if _kind(rule) == "object":
            for source in explicit:
                rel = _tree_path(source, build, tree)
                if rel:
                    objects_of.setdefault(rel, set()).add(obj)
    return {"tests": runs_of, "programs": programs,
            "objects": {s: sorted(o) for s, o in sorted(objects_of.items())}}


def covering(coverage, path, durations=None):
    """(tests, first): the tests whose programs are built from PATH, and those to run first: the
    tests of the programs that link it whose own test files are named after it, else of the one
    of them with the fewest objects, the most pointed at it. When none links it, the tests of the
    quickest of the programs that run it (by DURATIONS, {test: seconds}, where known)."""
    programs = coverage["programs"]
    linking = [p for p, info in programs.items() if path in info["links"]]
    running = [p for p, info in programs.items() if path in info["runs"]]
    reached = set(linking) | set(running)
    tests = sorted(t for t, ps in coverage["tests"].items() if reached & set(ps))
    pool = linking or running
    if not pool:
        return tests, []
    stem = os.path.splitext(os.path.basename(path))[0]
    named = [p for p in pool
             if any(os.path.basename(s).startswith(stem + "_") or
                    os.path.splitext(os.path.basename(s))[0] == stem
                    for s in programs[p]["test_sources"])]
    def seconds(program):
        return sum((durations or {}).get(t, 0.0) for t, ps in coverage["tests"].items()
                   if program in ps)

    def rank(program):
        if linking:
            return (programs[program]["objects"], program)
        return (seconds(program), programs[program]["objects"], program)

    chosen = set(named or [min(pool, key=rank)])
    first = sorted(t for t in tests if chosen & set(coverage["tests"][t]))
    return tests, first


def map_json(coverage):
    return json.dumps(coverage, indent=1, sort_keys=True)
