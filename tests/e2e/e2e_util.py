"""Helpers of the end-to-end tests: running the installed anno-export and
reporting a failure the way ctest shows it (a message and a non-zero exit)."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
EXPECTED = os.path.join(HERE, "expected")
SOURCE = os.path.dirname(os.path.dirname(HERE))
EXAMPLES = os.path.join(SOURCE, "examples")

# The words that the redaction fixtures hide; no output may show them.
REDACTED_WORDS = ("Ana", "Lindqvist", "Marek", "Novak", "Ines", "Duarte")


class Failure(Exception):
    """A check that did not hold; the message says what and where."""


class Result:
    def __init__(self, argv, returncode, stdout, stderr):
        self.argv = argv
        self.returncode = returncode
        self.stdout = stdout  # bytes
        self.stderr = stderr  # bytes

    @property
    def out(self):
        return self.stdout.decode("utf-8", "replace")

    @property
    def err(self):
        return self.stderr.decode("utf-8", "replace")

    def describe(self):
        return ("command: %s\nexit status: %d\n--- stdout ---\n%s\n--- stderr ---\n%s"
                % (" ".join(self.argv), self.returncode, self.out[:4000], self.err[:4000]))


def clean_env(extra=None):
    """The environment of a run: no colour preference, a UTF-8 locale."""
    env = {k: v for k, v in os.environ.items() if k not in ("NO_COLOR", "TERM")}
    env["LC_ALL"] = "C.UTF-8"
    if extra:
        env.update(extra)
    return env


class Tool:
    """The installed anno-export below PREFIX."""

    def __init__(self, prefix):
        self.path = os.path.abspath(os.path.join(prefix, "bin", "anno-export"))
        if not os.access(self.path, os.X_OK):
            raise Failure("%s is not installed (the e2e.install test installs it)" % self.path)

    def run(self, args, stdin=b"", cwd=None, env=None, timeout=60):
        argv = [self.path] + list(args)
        p = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, cwd=cwd or FIXTURES,
                           env=clean_env(env), timeout=timeout)
        return Result(argv, p.returncode, p.stdout, p.stderr)

    def run_tty(self, args, cwd=None, env=None, timeout=60, stream="stdout"):
        """Runs with standard output (or, with stream="stderr", standard
        error) on a pseudo-terminal; the other stream is a pipe."""
        import pty
        import select
        master, slave = pty.openpty()
        argv = [self.path] + list(args)
        on_tty = stream == "stdout"
        p = subprocess.Popen(argv, stdin=subprocess.DEVNULL,
                             stdout=slave if on_tty else subprocess.PIPE,
                             stderr=subprocess.PIPE if on_tty else slave, cwd=cwd or FIXTURES,
                             env=clean_env(env))
        os.close(slave)
        chunks = []
        while True:
            ready, _, _ = select.select([master], [], [], timeout)
            if not ready:
                p.kill()
                raise Failure("%s did not finish within %d s" % (" ".join(argv), timeout))
            try:
                data = os.read(master, 65536)
            except OSError:  # the terminal closed: the tool has exited
                break
            if not data:
                break
            chunks.append(data)
        os.close(master)
        piped = p.stderr if on_tty else p.stdout
        other = piped.read()
        piped.close()
        p.wait(timeout)
        tty = b"".join(chunks).replace(b"\r\n", b"\n")
        return Result(argv, p.returncode, *((tty, other) if on_tty else (other, tty)))


def expect(condition, message, result=None):
    if not condition:
        raise Failure(message + ("\n" + result.describe() if result is not None else ""))


def expect_status(result, status):
    expect(result.returncode == status,
           "expected exit status %d, got %d" % (status, result.returncode), result)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def diff(expected, actual, name):
    import difflib
    return "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                        "expected/" + name, "actual"))


def main(cases, argv):
    """Runs the case named on the command line; --list prints the names."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", help="where the build was installed")
    parser.add_argument("--work", help="scratch folder for this run")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args(argv)
    if args.list:
        print(";".join(sorted(cases)))
        return 0
    if args.case not in cases:
        print("unknown case %r; known: %s" % (args.case, ", ".join(sorted(cases))))
        return 2
    import shutil
    import tempfile
    root = args.work or tempfile.gettempdir()
    os.makedirs(root, exist_ok=True)
    work = tempfile.mkdtemp(prefix=args.case + ".", dir=root)
    try:
        cases[args.case](Tool(args.prefix), work)
    except Failure as failure:
        print("FAIL %s\n%s" % (args.case, failure))
        print("(scratch files kept in %s)" % work)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print("ok %s" % args.case)
    return 0
