#!/usr/bin/env python3
"""Whole runs of the built Calvetta: each case writes configuration files into
a fresh temporary directory, runs the executable once and compares its exact
standard output and exit status.

Usage: calvetta_runs.py CALVETTA [unittest arguments, e.g. a test class name]
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import unittest

CALVETTA = ""


def exe_line():
    return "Exe path: %s\n" % os.path.realpath(CALVETTA)


class Run:
    def __init__(self, completed):
        self.status = completed.returncode
        self.stdout = completed.stdout.decode("utf-8", "surrogateescape")
        self.stderr = completed.stderr.decode("utf-8", "surrogateescape")


class CalvettaCase(unittest.TestCase):
    """A temporary directory per case and a runner without a terminal."""

    def setUp(self):
        self.dir = os.path.realpath(tempfile.mkdtemp(prefix="calvetta-run-"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write(self, name, content):
        full = self.path(name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content.encode("utf-8") if isinstance(content, str) else content)
        return full

    def run_calvetta(self, *args, cwd=None):
        # A new session has no controlling terminal, so a key wait never blocks.
        completed = subprocess.run([CALVETTA, *args], cwd=cwd or self.dir,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True,
                                   timeout=120)
        return Run(completed)

    def assertRun(self, run, stdout, status):
        self.assertEqual(run.stdout, stdout, "stderr was:\n" + run.stderr)
        self.assertEqual(run.status, status, "stderr was:\n" + run.stderr)

    def head(self, config_name, working_dir):
        return (exe_line() + "Loading ini from '%s'\n" % config_name
                + "Working dir: %s\n" % working_dir)


class ConfigurationRuns(CalvettaCase):
    """Steps up to the working directory: every run here ends after them."""

    def test_bom_crlf_multiline_duplicate_and_unnamed_section(self):
        os.makedirs(self.path("first"))
        os.makedirs(self.path("second"))
        self.write("app.ini", b"\xef\xbb\xbf; settings\r\n\r\n"
                   b"workingdir = first\r\n"
                   b"WorkingDir = second\r\n"
                   b"[Console]\r\n"
                   b"InitiallyVisible = no\r\n"
                   b"[VM]\r\n"
                   b"Args = <<<END\r\n-Xmx64m\r\n-Dx=1\r\nEND\r\n")
        run = self.run_calvetta("app.ini")
        self.assertRun(run, self.head("app.ini", self.path("second")), 0)

    def test_empty_file_is_a_document_without_keys(self):
        self.write("empty.ini", b"")
        run = self.run_calvetta("empty.ini")
        self.assertRun(run, self.head("empty.ini", self.dir), 0)

    def test_missing_file(self):
        run = self.run_calvetta("missing.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'missing.ini'\n"
                       "Couldn't load ini file 'missing.ini' (error code -3). Exiting...\n", 254)

    def test_directory_given_as_file(self):
        os.makedirs(self.path("conf.ini"))
        run = self.run_calvetta("conf.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'conf.ini'\n"
                       "Couldn't load ini file 'conf.ini' (error code -3). Exiting...\n", 254)

    def test_working_dir_that_does_not_exist(self):
        self.write("launch.ini", "WorkingDir=no/such/dir\n[VM]\nJrePath=/jre\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'launch.ini'\n"
                       "Couldn't change working directory to 'no/such/dir' (error code -1). "
                       "Exiting...\n", 254)

    def test_empty_working_dir(self):
        self.write("launch.ini", "WorkingDir=\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'launch.ini'\n"
                       "Couldn't change working directory to '' (error code -1). Exiting...\n",
                       254)

    def test_no_argument_reads_launch_ini_from_start_directory(self):
        # The executable's directory and the working directory hold no launch.ini
        # of their own that could be picked instead: only the start directory's
        # names the working directory "there".
        os.makedirs(self.path("start", "there"))
        self.write("start/launch.ini", "WorkingDir=there\n")
        self.write("start/there/launch.ini", "WorkingDir=/nonexistent\n")
        run = self.run_calvetta(cwd=self.path("start"))
        self.assertRun(run, self.head("launch.ini", self.path("start", "there")), 0)

    def test_config_named_by_path_is_resolved_from_start_directory(self):
        os.makedirs(self.path("work"))
        self.write("conf/app.ini", "WorkingDir=%s\n" % self.path("work"))
        run = self.run_calvetta("conf/app.ini")
        self.assertRun(run, self.head("conf/app.ini", self.path("work")), 0)

    def test_non_ascii_working_dir(self):
        os.makedirs(self.path("d\u00fcr \u6f22"))
        self.write("launch.ini", "WorkingDir=d\u00fcr \u6f22\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.path("d\u00fcr \u6f22")), 0)

    def test_invalid_utf8_becomes_replacement_character(self):
        # The converter turns each invalid sequence into U+FFFD: the value names
        # the directory "bad\ufffd".
        os.makedirs(self.path("bad\ufffd"))
        self.write("launch.ini", b"WorkingDir=bad\xff\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.path("bad\ufffd")), 0)
        self.write("other.ini", b"WorkingDir=gone\xc3\n")
        run = self.run_calvetta("other.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'other.ini'\n"
                       "Couldn't change working directory to 'gone\ufffd' (error code -1). "
                       "Exiting...\n", 254)

    def test_long_paths(self):
        deep = self.dir
        for i in range(5):
            deep = os.path.join(deep, chr(ord("a") + i) * 150)
        os.makedirs(deep)
        self.assertGreater(len(deep), 700)
        config = os.path.join(deep, "launch.ini")
        with open(config, "w") as f:
            f.write("WorkingDir=%s\n" % deep)
        run = self.run_calvetta(config)
        self.assertRun(run, self.head(config, deep), 0)

    def test_key_wait_without_terminal_gives_no_prompt(self):
        self.write("launch.ini", "[console]\nawaitkeystrokeonexit=yes\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.dir), 0)


PROMPT = "Press any key to continue . . ."


def run_in_terminal(args, cwd, timeout=120):
    """Runs args on a new pseudo-terminal, pressing "x" (without Enter) at each
    prompt. Returns the terminal output, the exit status and the terminal's
    local modes after the run."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.execv(args[0], args)
        finally:
            os._exit(127)
    output = b""
    answered = 0
    deadline = time.monotonic() + timeout
    modes_after = None
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            output += chunk
            while output.count(PROMPT.encode()) > answered:
                answered += 1
                os.write(master, b"x")
    else:
        os.kill(pid, 9)
    try:
        modes_after = termios.tcgetattr(master)[3]
    except termios.error:
        pass
    _, wait_status = os.waitpid(pid, 0)
    os.close(master)
    return output.decode("utf-8", "surrogateescape"), os.waitstatus_to_exitcode(wait_status), \
        modes_after


class TerminalRuns(CalvettaCase):
    """Key waits on a pseudo-terminal."""

    def test_key_wait_prompts_once_reads_one_key_without_echo(self):
        self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=on\nInitiallyVisible=off\n")
        output, status, modes = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        # Echo and line editing are back on after the wait.
        self.assertEqual(modes & (termios.ECHO | termios.ICANON | termios.ISIG),
                         termios.ECHO | termios.ICANON | termios.ISIG)
        # The terminal turns "\n" into "\r\n"; the pressed "x" is not echoed.
        self.assertEqual(output.replace("\r\n", "\n"),
                         self.head("launch.ini", self.dir) + PROMPT + "\n")
        self.assertEqual(status, 0)

    def test_key_wait_after_failure(self):
        self.write("launch.ini", "WorkingDir=missing\n[Console]\nAwaitKeyStrokeOnExit=1\n")
        output, status, modes = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        self.assertEqual(output.replace("\r\n", "\n"),
                         exe_line() + "Loading ini from 'launch.ini'\n"
                         "Couldn't change working directory to 'missing' (error code -1). "
                         "Exiting...\n" + PROMPT + "\n")
        self.assertEqual(status, 254)

    def test_no_key_wait_when_off_or_unreadable(self):
        for value in ["off", "o", "maybe", ""]:
            self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=%s\n" % value)
            output, status, _ = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
            self.assertEqual(output.replace("\r\n", "\n"), self.head("launch.ini", self.dir),
                             value)
            self.assertEqual(status, 0)


def main():
    global CALVETTA
    CALVETTA = sys.argv[1]
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
