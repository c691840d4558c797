#!/usr/bin/env python3
"""The accessibility conformance reports, English and Japanese, as one set of
facts: the same rows in the same order at the same levels, each naming the
same tests; every test they name exists; no "Supports" without one. Also:
the contact is the product's inquiry page, the user guide and the README
list every access key that the keyboard tests press, and the guide is plain
text that code page 932 holds. Before the real check it plants faults in
copies and fails if one is missed.

Usage: check-reports.py SOURCE_DIR BUILD_DIR FACTS_JSON
"""
import fnmatch
import json
import re
import subprocess
import sys
from pathlib import Path

LEVELS = {"Supports": "Supports", "Partially Supports": "Partially Supports",
          "Does Not Support": "Does Not Support", "Not Applicable": "Not Applicable",
          "サポート": "Supports", "部分的にサポート": "Partially Supports",
          "サポートしない": "Does Not Support", "該当なし": "Not Applicable"}
CTEST_NAME = re.compile(r"^(e2e|ui|about|runtime|program|common|pe|installer|release|product|accessibility|winget|"
                        r"signed|reproducible)_[a-z0-9_*]+$")
SUITE_NAME = re.compile(r"^([A-Z][A-Za-z0-9]*Test)(?:\.([A-Za-z0-9]+))?$")
WITHDRAWN = ["Decision:", "判断:", "JIS X 8341"]


def rows_of(report):
    """(criterion, level, remarks) of every table row that carries a level."""
    rows = []
    for line in report.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 3 and cells[1] in LEVELS and re.match(r"^\d+(\.\d+)*\s", cells[0]):
            rows.append((cells[0].split()[0], LEVELS[cells[1]], cells[2]))
    return rows


def named_tests(remarks):
    return sorted({t for t in re.findall(r"`([^`]+)`", remarks) if CTEST_NAME.match(t) or SUITE_NAME.match(t)})


def section(text, heading):
    """The lines from the heading line to the next heading of its kind."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(heading):
            marker = re.match(r"^(#+ |■)", line).group(1)
            end = next((j for j in range(i + 1, len(lines)) if lines[j].startswith(marker)), len(lines))
            return "\n".join(lines[i:end])
    return ""


def problems_in(texts, ctests, suites, facts, access_keys):
    problems = []
    en, ja = rows_of(texts["en"]), rows_of(texts["ja"])
    if not en:
        problems.append("no rows in the English report")
    if [r[0] for r in en] != [r[0] for r in ja]:
        problems.append("the reports have different rows: %s" % sorted(set(r[0] for r in en) ^ set(r[0] for r in ja)))
    for (criterion, level_en, remarks_en), (_, level_ja, remarks_ja) in zip(en, ja):
        if level_en != level_ja:
            problems.append("%s: %s in English, %s in Japanese" % (criterion, level_en, level_ja))
        if named_tests(remarks_en) != named_tests(remarks_ja):
            problems.append("%s: the reports name different tests: %s, %s"
                            % (criterion, named_tests(remarks_en), named_tests(remarks_ja)))
        tests = named_tests(remarks_en)
        if level_en == "Supports" and not any(CTEST_NAME.match(t) for t in tests):
            problems.append("%s: Supports without a named test" % criterion)
        for test in tests:
            if CTEST_NAME.match(test):
                if not fnmatch.filter(ctests, test):
                    problems.append("%s: no CTest test %s" % (criterion, test))
            else:
                suite, case = SUITE_NAME.match(test).groups()
                if suite not in suites or (case and case not in suites[suite]):
                    problems.append("%s: no test %s" % (criterion, test))
    inquiry = "https://%s%s" % (facts["siteHost"], facts["inquiryPage"])
    version = ".".join(str(n) for n in facts["version"])
    for name in ("en", "ja"):
        if inquiry not in texts[name]:
            problems.append("the %s report does not give the inquiry page %s as its contact" % (name, inquiry))
        if version not in texts[name]:
            problems.append("the %s report does not name version %s" % (name, version))
    for name, text in texts.items():
        for word in WITHDRAWN:
            if word in text:
                problems.append("%s says \"%s\"" % (name, word))
    guide = section(texts["guide"], "■ アクセシビリティ")
    readme = section(texts["readme"], "## Accessibility")
    for key in access_keys:
        if "%s / Alt+%s" % (key, key) not in guide:
            problems.append("the guide's accessibility section does not list %s / Alt+%s" % (key, key))
        if "| %s, Alt+%s" % (key, key) not in readme:
            problems.append("the README's accessibility section does not list %s, Alt+%s" % (key, key))
    try:
        texts["guide"].encode("cp932")
    except UnicodeEncodeError as error:
        problems.append("the guide holds a character that code page 932 has not: %r" % texts["guide"][error.start])
    if re.search(r"[\x00-\x09\x0b-\x1f\x7f]", texts["guide"]):
        problems.append("the guide holds a tab or control character")
    return problems


def main():
    source, build, facts_path = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    facts = json.loads(facts_path.read_text(encoding="utf-8"))
    texts = {"en": (source / "docs/accessibility/conformance-report-en.md").read_text(encoding="utf-8"),
             "ja": (source / "docs/accessibility/conformance-report-ja.md").read_text(encoding="utf-8"),
             "guide": (source / "packaging/README-ja.txt").read_text(encoding="utf-8"),
             "readme": (source / "README.md").read_text(encoding="utf-8")}
    listing = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True, check=True).stdout
    ctests = re.findall(r"Test +#\d+: (\S+)", listing)
    suites = {}
    sources = "\n".join(p.read_text(encoding="utf-8") for p in (source / "tests").rglob("*.cpp"))
    for suite, case in re.findall(r"\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", sources):
        suites.setdefault(suite, set()).add(case)
    # The letters that the keyboard tests press with and without Alt.
    keyboard = (source / "tests/e2e/KeyboardTest.cpp").read_text(encoding="utf-8")
    access_keys = sorted(set(re.findall(r"Case\{\"([A-Z])\", \{+'\1'\}", keyboard)))
    if len(access_keys) < 5:
        print("FAIL: found only the access keys %s in the keyboard tests" % access_keys)
        return 1

    # Planted faults that the check must catch.
    first_supports = next(r for r in rows_of(texts["ja"]) if r[1] == "Supports")
    plants = {
        "a level changed in one edition": dict(texts, ja=texts["ja"].replace(
            "| サポート | " + first_supports[2], "| 部分的にサポート | " + first_supports[2], 1)),
        "a row missing from one edition": dict(texts, en=re.sub(r"\n\| 11\.2\.4\.4 [^\n]*", "", texts["en"])),
        "a test that does not exist": dict(texts, en=texts["en"].replace("(`AccessibleTreeTest`)", "(`AccessibleTreesTest`)", 1),
                                           ja=texts["ja"].replace("(`AccessibleTreeTest`)", "(`AccessibleTreesTest`)", 1)),
        "a Supports row without a test": dict(texts, en=re.sub(r"(\| 11\.2\.5\.3\.1 [^|]*\| Supports \|)[^\n]*",
                                                               r"\1 Each button is named by its caption. |", texts["en"]),
                                              ja=re.sub(r"(\| 11\.2\.5\.3\.1 [^|]*\| サポート \|)[^\n]*",
                                                        r"\1 ボタンの名前は文字です。 |", texts["ja"])),
        "another contact": dict(texts, en=texts["en"].replace(facts["inquiryPage"], "/contact.html")),
        "a withdrawn claim": dict(texts, guide=texts["guide"] + "\nJIS X 8341-6 の自己評価\n"),
        "an access key missing from the guide": dict(texts, guide=texts["guide"].replace("R / Alt+R", "R")),
    }
    missed = [name for name, planted in plants.items() if not problems_in(planted, ctests, suites, facts, access_keys)]
    if missed:
        print("FAIL: the check misses " + ", ".join(missed))
        return 1

    problems = problems_in(texts, ctests, suites, facts, access_keys)
    if problems:
        print("\n".join("FAIL: " + p for p in problems))
        return 1
    en = rows_of(texts["en"])
    counts = {}
    for _, level, _ in en:
        counts[level] = counts.get(level, 0) + 1
    print("%d rows alike in both reports (%s); every named test exists; access keys %s listed"
          % (len(en), ", ".join("%s %d" % item for item in sorted(counts.items())), " ".join(access_keys)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
