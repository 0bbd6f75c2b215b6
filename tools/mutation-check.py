#!/usr/bin/env python3
"""Plants one-line faults in a copy of the tree, one at a time, runs the test
suite over each, and prints which faults survive (no test failed).

    python3 tools/mutation-check.py [--work DIR] [--jobs N] [--tests REGEX] [--only NAME...]

The copy (the files git knows, as they are in the working tree) and its build
go to DIR (default: a new temporary folder, removed afterwards unless --keep).
The build is made once without faults; each fault then rebuilds what it
touches and runs ctest (all tests, or those matching --tests). The sanitizer
build is not used: a fault here is a wrong result, which the plain build
shows. Not part of CI: a whole run takes one build and one suite per fault.
Exit status: 0 when every fault was caught, 1 when one survived, 2 on a
fault that no longer applies (its line is not in the tree) or a broken build.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
MODULE = "Runtime/shared/qvxerces"


@dataclass
class Fault:
    name: str
    path: str
    line: str          # the line as it stands (stripped), which must occur once in the context
    replacement: str   # what the line becomes; "" deletes it
    after: str = ""    # when set, the first matching line after this text


# Each fault is one line of the module or the platform layer changed; each
# should make some test fail.
FAULTS = [
    Fault("ReplaceChild without Required(oldChild)", f"{MODULE}/dom/CQV_XMLDOMNode.cpp",
          "Required(oldChild);", "", after="CQV_XMLDOMNode::ReplaceChild("),
    Fault("IsSupported without Required(version)", f"{MODULE}/dom/CQV_XMLDOMNode.cpp",
          "Required(version);", "", after="CQV_XMLDOMNode::IsSupported("),
    Fault("SetAttributeNS without Required(value)", f"{MODULE}/dom/CQV_XMLDOMElement.cpp",
          "Required(value);", "", after="CQV_XMLDOMElement::SetAttributeNS("),
    Fault("RemoveNamedItemNS without Required(localName)", f"{MODULE}/dom/CQV_XMLDOMNamedNodeMap.cpp",
          "Required(localName);", "", after="CQV_XMLDOMNamedNodeMap::RemoveNamedItemNS("),
    Fault("CreateDocumentType (implementation) without Required(systemId)",
          f"{MODULE}/dom/CQV_XMLDOMImplementation.cpp", "Required(systemId);", "",
          after="CQV_XMLDOMImplementation::CreateDocumentType("),
    Fault("CreateProcessingInstruction without Required(data)", f"{MODULE}/dom/CQV_XMLDOMDocument.cpp",
          "Required(data);", "", after="CQV_XMLDOMDocument::CreateProcessingInstruction("),
    Fault("GetElementsByTagNameNS (document) without Required(localName)",
          f"{MODULE}/dom/CQV_XMLDOMDocumentNavigation.cpp", "Required(localName);", "",
          after="CQV_XMLDOMDocument::GetElementsByTagNameNS("),
    Fault("a tab is no whitespace to the SAX handlers", f"{MODULE}/sax/CQV_XMLSAXHandler.cpp",
          "case QV_TEXT('\\t'):", ""),
    Fault("a load reads namespaces the other way round", f"{MODULE}/dom/CQV_XMLDOMDocumentLoading.cpp",
          "m_parser.setDoNamespaces((options & QVXML_OPT_NAMESPACES) != 0);",
          "m_parser.setDoNamespaces((options & QVXML_OPT_NAMESPACES) == 0);"),
    Fault("a load builds entity-reference nodes the other way round",
          f"{MODULE}/dom/CQV_XMLDOMDocumentLoading.cpp",
          "m_parser.setCreateEntityReferenceNodes((options & QVXML_OPT_EXPANDENTITYREFS) == 0);",
          "m_parser.setCreateEntityReferenceNodes((options & QVXML_OPT_EXPANDENTITYREFS) != 0);"),
    Fault("deep copies allowed ten times deeper", f"{MODULE}/dom/DeepTrees.h",
          "inline constexpr std::size_t kDeepestCopied = 10'000;",
          "inline constexpr std::size_t kDeepestCopied = 100'000;"),
    Fault("a file source leaves its file open", f"{MODULE}/core/CQV_FileInputSource.cpp",
          "_lclose(m_file);", "static_cast<void>(m_file);", after="CQV_FileInputSource::~CQV_FileInputSource()"),
    Fault("a save into a string leaves its temporary file", f"{MODULE}/dom/CQV_XMLDOMDocumentSave.cpp",
          "~TemporaryFile() { _wremove(m_path); }", "~TemporaryFile() {}"),
    Fault("a file handle never recorded as open", "platform/src/Files.cpp",
          "if (!FileHandles().TryAdd(handle)) {", "if (false) {"),
]


def run(command, cwd, log):
    with open(log, "a") as out:
        out.write(f"$ {' '.join(command)}\n")
        out.flush()
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def plant(copy: Path, fault: Fault):
    """Returns the file's old text, or None when the fault's line is not there."""
    target = copy / fault.path
    text = target.read_text()
    lines = text.split("\n")
    start = 0
    if fault.after:
        start = next((i for i, line in enumerate(lines) if fault.after in line), None)
        if start is None:
            return None
    index = next((i for i in range(start, len(lines)) if lines[i].strip() == fault.line), None)
    if index is None:
        return None
    if fault.replacement:
        indent = lines[index][: len(lines[index]) - len(lines[index].lstrip())]
        lines[index] = indent + fault.replacement
    else:
        del lines[index]
    target.write_text("\n".join(lines))
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--work", type=Path)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--tests", default="")
    parser.add_argument("--only", nargs="*", default=[])
    args = parser.parse_args()

    work = args.work or Path(tempfile.mkdtemp(prefix="qvx-mutation-"))
    copy = work / "tree"
    build = work / "build"
    log = work / "log.txt"
    if copy.exists():
        shutil.rmtree(copy)
    files = subprocess.run(["git", "ls-files", "-z"], cwd=TOP, check=True, capture_output=True).stdout
    for name in filter(None, files.decode().split("\0")):
        source = TOP / name
        if source.is_file():
            (copy / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, copy / name)
    corpus = os.environ.get("QVX_CORPUS_DIR") or str(TOP / "build" / "corpus" / "xmlconf")
    configure = ["cmake", "-S", str(copy), "-B", str(build), "-G", "Ninja", "-DQVX_WARNINGS_AS_ERRORS=ON",
                 "-DQVX_BUILD_BENCHMARKS=OFF", f"-DQVX_CORPUS_DIR={corpus}"]
    ctest = ["ctest", "--test-dir", str(build), "--parallel", str(args.jobs), "--timeout", "300"]
    if args.tests:
        ctest += ["-R", args.tests]
    print(f"copy and build in {work} (log: {log})", flush=True)
    if run(configure, work, log) or run(["cmake", "--build", str(build), "--parallel", str(args.jobs)], work, log):
        print("the build without faults failed; see the log")
        return 2
    if run(ctest, work, log):
        print("the suite fails without faults; see the log")
        return 2

    survived, missing = [], []
    faults = [f for f in FAULTS if not args.only or f.name in args.only]
    for number, fault in enumerate(faults, 1):
        old = plant(copy, fault)
        if old is None:
            missing.append(fault)
            print(f"[{number:2}/{len(faults)}] NOT PLANTED  {fault.name}: its line is not in {fault.path}", flush=True)
            continue
        try:
            if run(["cmake", "--build", str(build), "--parallel", str(args.jobs)], work, log):
                verdict = "caught (the build fails)"
            elif run(ctest, work, log):
                verdict = "caught"
            else:
                verdict = "SURVIVED"
                survived.append(fault)
        finally:
            (copy / fault.path).write_text(old)
        print(f"[{number:2}/{len(faults)}] {verdict:12} {fault.name}", flush=True)
    # Leaves the copy's build as the tree is.
    run(["cmake", "--build", str(build), "--parallel", str(args.jobs)], work, log)

    print(f"{len(faults) - len(survived) - len(missing)} of {len(faults)} faults caught, "
          f"{len(survived)} survived, {len(missing)} not planted")
    for fault in survived:
        print(f"  survived: {fault.name} ({fault.path})")
    if not args.keep and not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 2 if missing else 1 if survived else 0


if __name__ == "__main__":
    sys.exit(main())
