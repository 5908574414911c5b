#!/usr/bin/env python3
"""Whole runs of the built Calvetta: each case writes configuration files into
a fresh temporary directory, runs the executable once and compares its exact
standard output and exit status.

Usage: calvetta_runs.py CALVETTA JAR_DIR JRE_PATH SAMPLE_INI
                        [unittest arguments, e.g. a test class name]
JAR_DIR holds probe.jar (class probe/Probe) and filler.jar (filler/Filler);
SAMPLE_INI is the sample application's generated launch.ini.
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import zipfile

CALVETTA = ""
JAR_DIR = ""
JRE = ""
SAMPLE_INI = ""

NO_JRE = "Ini key 'JrePath' in section 'VM' is missing or empty! Exiting...\n"

# A sanitizer report in a run's output is echoed to this script's output, where
# the test's report check sees it whatever the case compares.
SANITIZER_REPORT = re.compile(
    r"runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer")


def echo_sanitizer_reports(text):
    if SANITIZER_REPORT.search(text):
        sys.stderr.write(text)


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
        run = Run(completed)
        echo_sanitizer_reports(run.stderr)
        return run

    def assertRun(self, run, stdout, status):
        self.assertEqual(run.stdout, stdout, "stderr was:\n" + run.stderr)
        self.assertEqual(run.status, status, "stderr was:\n" + run.stderr)

    def head(self, config_name, working_dir):
        return (exe_line() + "Loading ini from '%s'\n" % config_name
                + "Working dir: %s\n" % working_dir)


class ConfigurationRuns(CalvettaCase):
    """Steps up to the working directory; these configurations name no JRE, so
    every run that gets through them ends at the VM library's key."""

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
        self.assertRun(run, self.head("app.ini", self.path("second")) + NO_JRE, 254)

    def test_empty_file_is_a_document_without_keys(self):
        self.write("empty.ini", b"")
        run = self.run_calvetta("empty.ini")
        self.assertRun(run, self.head("empty.ini", self.dir) + NO_JRE, 254)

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
        self.assertRun(run, self.head("launch.ini", self.path("start", "there")) + NO_JRE, 254)

    def test_config_named_by_path_is_resolved_from_start_directory(self):
        os.makedirs(self.path("work"))
        self.write("conf/app.ini", "WorkingDir=%s\n" % self.path("work"))
        run = self.run_calvetta("conf/app.ini")
        self.assertRun(run, self.head("conf/app.ini", self.path("work")) + NO_JRE, 254)

    def test_non_ascii_working_dir(self):
        os.makedirs(self.path("d\u00fcr \u6f22"))
        self.write("launch.ini", "WorkingDir=d\u00fcr \u6f22\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.path("d\u00fcr \u6f22")) + NO_JRE, 254)

    def test_invalid_utf8_becomes_replacement_character(self):
        # The converter turns each invalid sequence into U+FFFD: the value names
        # the directory "bad\ufffd".
        os.makedirs(self.path("bad\ufffd"))
        self.write("launch.ini", b"WorkingDir=bad\xff\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.path("bad\ufffd")) + NO_JRE, 254)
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
        self.assertRun(run, self.head(config, deep) + NO_JRE, 254)

    def test_nul_byte_is_a_parse_error(self):
        # The keys after the NUL would be lost without a word.
        self.write("launch.ini", b"WorkingDir=.\n\0\n[VM]\nJrePath=/jre\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'launch.ini'\n"
                       "Couldn't load ini file 'launch.ini' (error code -1). Exiting...\n", 254)

    def test_launch_file_that_is_not_a_regular_file_or_too_large(self):
        os.mkfifo(self.path("pipe.ini"))
        for name, code in [("/dev/zero", -3), ("/dev/null", -3), ("pipe.ini", -3)]:
            run = self.run_calvetta(name)
            self.assertRun(run, exe_line() + "Loading ini from '%s'\n" % name
                           + "Couldn't load ini file '%s' (error code %d). Exiting...\n"
                           % (name, code), 254)
        # 16 MiB is the most a launch file may hold.
        padding = (b"; padding\n" * ((16 << 20) // 10 + 1))[:16 << 20]
        self.write("large.ini", padding + b"\n")
        run = self.run_calvetta("large.ini")
        self.assertRun(run, exe_line() + "Loading ini from 'large.ini'\n"
                       "Couldn't load ini file 'large.ini' (error code -2). Exiting...\n", 254)
        self.write("large.ini", padding)
        run = self.run_calvetta("large.ini")
        self.assertRun(run, self.head("large.ini", self.dir) + NO_JRE, 254)

    def test_key_wait_without_terminal_gives_no_prompt(self):
        self.write("launch.ini", "[console]\nawaitkeystrokeonexit=yes\n")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.dir) + NO_JRE, 254)

CALLING = "Calling entry method...\n"
SKIPPING = "Entry class or method not available! Please specify them in the ini with keys 'EntryClass' and 'EntryMethod'. Skipping...\n"


def ini_value(tokens):
    return " ".join(tokens)


class VmCase(CalvettaCase):
    """Runs that create the real VM from jars copied into the case's directory."""

    def jar(self, name, target):
        full = self.path(target)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        shutil.copy(os.path.join(JAR_DIR, name), full)

    def config(self, name="launch.ini", jre=None, vm_args=None, classpath=None, entry_class=None,
               method=None, entry_args=None, extra=""):
        lines = [extra, "[VM]", "JrePath=%s" % (jre if jre is not None else JRE)]
        if vm_args is not None:
            lines.append("Args=%s" % vm_args)
        if classpath is not None:
            lines.append("Classpath=%s" % classpath)
        lines.append("[Entry]")
        if entry_class is not None:
            lines.append("Class=%s" % entry_class)
        if method is not None:
            lines.append("Method=%s" % method)
        if entry_args is not None:
            lines.append("Args=%s" % entry_args)
        self.write(name, "\n".join(lines) + "\n")

    def start(self, vm_args=(), classpath=(), resolved=None, jre=None, name="launch.ini"):
        """Expected output up to "Creating VM..."."""
        library = (jre if jre is not None else JRE).rstrip("/") + "/lib/server/libjvm.so"
        out = self.head(name, self.dir) + "Loading JVM DLL from '%s'\n" % library
        out += "".join("VM arg: %s\n" % a for a in vm_args)
        out += "".join("Classpath: %s\n" % c for c in classpath)
        if resolved is not None:
            out += "Classpath resolved: -Djava.class.path=%s\n" % resolved
        return out + "Creating VM...\n"

    @staticmethod
    def entry(klass, method, args=(), command_line=False):
        out = "Entry method: %s.%s\n" % (klass, method)
        out += ("Entry arg strategy: pass through via command line\n" if command_line
                else "Entry arg strategy: read from ini\n")
        return out + "".join("Entry arg: %s\n" % a for a in args)

    def assertCleanJni(self, run):
        self.assertNotIn("WARNING", run.stderr)
        self.assertNotIn("FATAL", run.stderr)


class VmRuns(VmCase):
    def test_entry_arguments_from_configuration(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni -Xmx64m", classpath="probe.jar",
                    entry_class="probe/Probe", method="main",
                    entry_args='<<<END\none "two words"\r\n  three\nEND')
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xcheck:jni", "-Xmx64m"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "main", ["one", "two words", "three"])
                       + CALLING + "Probe.main 3\n[one]\n[two words]\n[three]\n", 0)
        self.assertCleanJni(run)

    def test_entry_arguments_from_command_line_replace_configuration(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Probe",
                    method="main", entry_args="ignored \u00e9")
        run = self.run_calvetta("launch.ini", "first", "second arg", "")
        self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "main", ["first", "second arg", ""], True)
                       + CALLING + "Probe.main 3\n[first]\n[second arg]\n[]\n", 0)
        self.assertCleanJni(run)

    def test_command_line_arguments_are_decoded_as_utf8(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Probe",
                    method="codes")
        run = self.run_calvetta("launch.ini", "d\u00fcr", "\U0001F600",
                                os.fsdecode(b"x\xffy"))
        self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "codes",
                                    ["d\u00fcr", "\U0001F600", os.fsdecode(b"x\xffy")], True)
                       + CALLING + "codes 64 fc 72\ncodes 1f600\ncodes 78 fffd 79\n", 0)
        self.assertCleanJni(run)

    def test_vm_arguments_reach_the_vm(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args='-Dapp.mode="fast start"   -Dsecond=2', classpath="probe.jar",
                    entry_class="probe/Probe", method="props",
                    entry_args="app.mode second java.class.path")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Dapp.mode=fast start", "-Dsecond=2"], ["probe.jar"],
                                       "probe.jar")
                       + self.entry("probe/Probe", "props",
                                    ["app.mode", "second", "java.class.path"])
                       + CALLING + "app.mode=fast start\nsecond=2\njava.class.path=probe.jar\n",
                       0)

    def test_jre_path_with_trailing_slash(self):
        self.jar("probe.jar", "probe.jar")
        self.config(jre=JRE + "/", classpath="probe.jar", entry_class="probe/Probe", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["probe.jar"], "probe.jar", jre=JRE + "/")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)

    def test_entry_class_in_second_of_two_jars(self):
        self.jar("filler.jar", "first.jar")
        self.jar("probe.jar", "second.jar")
        self.config(classpath="first.jar second.jar", entry_class="probe/Probe", method="main",
                    entry_args="x")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["first.jar", "second.jar"], "first.jar:second.jar")
                       + self.entry("probe/Probe", "main", ["x"]) + CALLING
                       + "Probe.main 1\n[x]\n", 0)

    def test_missing_class(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Nope",
                    method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                       + "Couldn't find entry class 'probe/Nope'. Entry method will not be "
                       "invoked...\n" + self.entry("probe/Nope", "main") + SKIPPING, 0)
        self.assertCleanJni(run)

    def test_missing_method(self):
        self.jar("probe.jar", "probe.jar")
        for method in ["nope", "count", "instance"]:
            self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Probe",
                        method=method)
            run = self.run_calvetta("launch.ini")
            self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                           + "Couldn't find entry method '%s(String[])'. Entry method will not "
                           "be invoked...\n" % method + self.entry("probe/Probe", method)
                           + SKIPPING, 0)
            self.assertCleanJni(run)

    def test_absent_and_non_ascii_entry_names(self):
        self.jar("probe.jar", "probe.jar")
        self.config(classpath="probe.jar", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["probe.jar"], "probe.jar")
                       + self.entry("???", "main") + SKIPPING, 0)

        self.config(classpath="probe.jar", entry_class="probe/Probe")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "???") + SKIPPING, 0)

        self.config(classpath="probe.jar", entry_class="pr\u00f4be/Probe", method="m\u00e4in")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["probe.jar"], "probe.jar")
                       + "Ini key 'EntryClass=pr\u00f4be/Probe' contained non-UTF8 characters! "
                       "Entry method will not be invoked...\n"
                       + "Ini key 'EntryMethod=m\u00e4in' contained non-UTF8 characters! "
                       "Entry method will not be invoked...\n"
                       + self.entry("", "") + SKIPPING, 0)

    def test_no_class_path_and_no_entry(self):
        self.config()
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start() + self.entry("???", "???") + SKIPPING, 0)

    def test_exception_from_entry_method_exits_with_1(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Probe",
                    method="fail")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "fail") + CALLING, 1)
        self.assertIn("java.lang.IllegalStateException: entry failed", run.stderr)
        self.assertIn("at probe.Probe.fail", run.stderr)
        self.assertCleanJni(run)

    def test_system_exit_status_without_terminal(self):
        self.jar("probe.jar", "probe.jar")
        self.config(classpath="probe.jar", entry_class="probe/Probe", method="exit",
                    entry_args="7", extra="[Console]\nAwaitKeyStrokeOnExit=yes")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "exit", ["7"]) + CALLING + "exiting with 7\n",
                       7)

    def test_vm_ending_during_creation_takes_the_failure_path(self):
        # A heap too small, an agent that is not there: the VM ends itself
        # while it is being created.
        self.jar("probe.jar", "probe.jar")
        for vm_args, reason in [("-Xmx1k", "Too small maximum heap"),
                                ("-agentlib:nosuchagent", "nosuchagent")]:
            self.config(vm_args=vm_args, classpath="probe.jar", entry_class="probe/Probe",
                        method="main")
            run = self.run_calvetta("launch.ini")
            # The VM's own report comes first, on standard output.
            start = self.start([vm_args], ["probe.jar"], "probe.jar")
            self.assertEqual(run.status, 254, run.stdout + run.stderr)
            self.assertTrue(run.stdout.startswith(start + "Error occurred during initialization of VM\n"),
                            run.stdout)
            self.assertTrue(run.stdout.endswith("\nCouldn't create VM (error code -1). Exiting...\n"),
                            run.stdout)
            self.assertIn(reason, run.stdout[len(start):])

    def test_application_ending_the_vm_during_creation_keeps_its_status(self):
        # An agent's System.exit while the VM is being created is the
        # application's own end, not a failed creation.
        self.jar("probe.jar", "probe.jar")
        with zipfile.ZipFile(os.path.join(JAR_DIR, "probe.jar")) as source, \
                zipfile.ZipFile(self.path("agent.jar"), "w") as agent:
            for item in source.infolist():
                if item.filename != "META-INF/MANIFEST.MF":
                    agent.writestr(item.filename, source.read(item.filename))
            agent.writestr("META-INF/MANIFEST.MF",
                           "Manifest-Version: 1.0\nPremain-Class: probe.ExitingAgent\n")
        vm_args = "-javaagent:agent.jar=3"
        self.config(vm_args=vm_args, classpath="probe.jar", entry_class="probe/Probe",
                    method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([vm_args], ["probe.jar"], "probe.jar")
                       + "agent exiting with 3\n", 3)

    def test_entry_class_that_fails_to_load_exits_with_1(self):
        self.jar("probe.jar", "probe.jar")
        # A copy without Derived's superclass, and one whose Probe class file
        # claims a class-file version no VM reads.
        with zipfile.ZipFile(os.path.join(JAR_DIR, "probe.jar")) as source, \
                zipfile.ZipFile(self.path("nobase.jar"), "w") as nobase, \
                zipfile.ZipFile(self.path("newer.jar"), "w") as newer:
            for item in source.infolist():
                data = source.read(item.filename)
                if item.filename != "probe/Base.class":
                    nobase.writestr(item.filename, data)
                if item.filename == "probe/Probe.class":
                    data = data[:6] + b"\x7f\xff" + data[8:]
                newer.writestr(item.filename, data)
        cases = [("probe.jar", "probe/BrokenInit",
                  ["java.lang.ExceptionInInitializerError", "broken static initializer"]),
                 ("nobase.jar", "probe/Derived", ["java.lang.NoClassDefFoundError: probe/Base"]),
                 ("newer.jar", "probe/Probe", ["java.lang.UnsupportedClassVersionError"])]
        for jar, klass, reasons in cases:
            self.config(vm_args="-Xcheck:jni", classpath=jar, entry_class=klass, method="main")
            run = self.run_calvetta("launch.ini")
            self.assertRun(run, self.start(["-Xcheck:jni"], [jar], jar)
                           + "Couldn't find entry class '%s'. Entry method will not be "
                           "invoked...\n" % klass, 1)
            for reason in reasons:
                self.assertIn(reason, run.stderr)
            self.assertCleanJni(run)

    def test_unrecognized_option(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xfoo", classpath="probe.jar", entry_class="probe/Probe",
                    method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xfoo"], ["probe.jar"], "probe.jar")
                       + "Couldn't create VM (error code -1). Exiting...\n", 254)
        self.assertIn("-Xfoo", run.stderr)

        self.config(vm_args="-Xfoo", classpath="probe.jar", entry_class="probe/Probe",
                    method="main", extra="[VM]\nIgnoreUnrecognizedOptions=true")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xfoo"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)

    def test_tokenizer_errors(self):
        self.jar("probe.jar", "probe.jar")
        self.config(vm_args="-Xcheck:jni", classpath="probe.jar", entry_class="probe/Probe",
                    method="main", entry_args="fine caf\u00e9")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(["-Xcheck:jni"], ["probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "main", ["fine"])
                       + "Non-UTF8 character '\u00e9' encountered while processing entry args! "
                       "Exiting...\n", 254)
        self.assertCleanJni(run)

        self.config(vm_args='-Xmx64m "-Dx=\u00e9"', classpath="probe.jar")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.dir)
                       + "Loading JVM DLL from '%s/lib/server/libjvm.so'\n" % JRE
                       + "VM arg: -Xmx64m\n"
                       + "Non-UTF8 character '\u00e9' encountered while processing ini vm_args! "
                       "Exiting...\n", 254)

        self.config(classpath='probe.jar "lib dir/x.jar')
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.dir)
                       + "Loading JVM DLL from '%s/lib/server/libjvm.so'\n" % JRE
                       + "Classpath: probe.jar\n"
                       + "Unclosed quote while processing ini classpath! Exiting...\n", 254)

    def test_vm_library_failures(self):
        self.config(jre="")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.head("launch.ini", self.dir) + NO_JRE, 254)

        self.config(jre=self.path("nojre"))
        run = self.run_calvetta("launch.ini")
        library = self.path("nojre", "lib", "server", "libjvm.so")
        self.assertRun(run, self.head("launch.ini", self.dir)
                       + "Loading JVM DLL from '%s'\n" % library
                       + "Couldn't load DLL '%s' (error code 2). Exiting...\n" % library, 254)
        self.assertIn("libjvm.so", run.stderr)

        # A library without the VM's entry point.
        os.makedirs(self.path("fakejre", "lib", "server"))
        os.symlink(LIBM, self.path("fakejre", "lib", "server", "libjvm.so"))
        self.config(jre=self.path("fakejre"))
        run = self.run_calvetta("launch.ini")
        library = self.path("fakejre", "lib", "server", "libjvm.so")
        self.assertRun(run, self.head("launch.ini", self.dir)
                       + "Loading JVM DLL from '%s'\n" % library
                       + "Couldn't load procedure 'JNI_CreateJavaVM' from DLL '%s' (error code 2)."
                       " Exiting...\n" % library, 254)
        self.assertIn("JNI_CreateJavaVM", run.stderr)


LIBM = "/lib/x86_64-linux-gnu/libm.so.6"


class ClassPathRuns(VmCase):
    def test_wildcard_skips_directories_and_sorts(self):
        self.jar("filler.jar", "app.jar")
        self.jar("filler.jar", "lib/a.jar")
        self.jar("probe.jar", "lib/b.jar")
        os.makedirs(self.path("lib", "c.jar"))
        self.write("lib/notes.txt", "not a jar\n")
        self.config(classpath="app.jar lib/*", entry_class="probe/Probe", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["app.jar", "lib/*"],
                                       "app.jar:lib/a.jar:lib/b.jar")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)

    def test_lone_star_and_prefix_wildcards(self):
        self.jar("probe.jar", "probe.jar")
        self.jar("filler.jar", "filler.jar")
        self.jar("filler.jar", "lib/core-2.jar")
        self.jar("filler.jar", "lib/core-1.jar")
        self.jar("filler.jar", "lib/other.jar")
        self.config(classpath="* lib/core*", entry_class="probe/Probe", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["*", "lib/core*"],
                                       "filler.jar:probe.jar:lib/core-1.jar:lib/core-2.jar")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)

    def test_wildcard_without_jars_fails_with_enoent(self):
        os.makedirs(self.path("empty"))
        os.makedirs(self.path("dirsonly", "x.jar"))
        self.jar("probe.jar", "probe.jar")
        for entry in ["empty/*", "missing/*", "nomatch*"]:
            self.config(classpath="probe.jar " + entry, entry_class="probe/Probe", method="main")
            run = self.run_calvetta("launch.ini")
            self.assertRun(run, self.head("launch.ini", self.dir)
                           + "Loading JVM DLL from '%s/lib/server/libjvm.so'\n" % JRE
                           + "Classpath: probe.jar\nClasspath: %s\n" % entry
                           + "Failed to append jars to classpath from '%s' (error code 2). "
                           "Exiting...\n" % entry, 2)
        # A directory holding only a directory named like a jar: the search
        # matches, nothing is appended.
        self.config(classpath="dirsonly/* probe.jar", entry_class="probe/Probe", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["dirsonly/*", "probe.jar"], "probe.jar")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)

    def test_wildcard_skips_what_the_vm_cannot_use(self):
        # A name holding the separator, a pipe and a dangling link named like
        # jars: the VM would split the first and block opening the second.
        self.jar("probe.jar", "lib/b.jar")
        self.jar("filler.jar", "lib/a:c.jar")
        os.mkfifo(self.path("lib", "p.jar"))
        os.symlink(self.path("gone"), self.path("lib", "d.jar"))
        os.mkfifo(self.path("plain.jar"))
        self.config(classpath="plain.jar lib/*", entry_class="probe/Probe", method="main")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start([], ["plain.jar", "lib/*"], "lib/b.jar")
                       + self.entry("probe/Probe", "main") + CALLING + "Probe.main 0\n", 0)
        self.assertEqual(run.stderr.splitlines(), [
            "Skipping class path entry 'plain.jar': neither a regular file nor a directory",
            "Skipping class path entry 'lib/a:c.jar': its name contains ':'",
            "Skipping class path entry 'lib/d.jar': not a regular file",
            "Skipping class path entry 'lib/p.jar': not a regular file"])

    def test_failed_wildcard_exits_with_the_search_error(self):
        # The exit code is the directory search's error number.
        self.write("file.txt", "not a directory\n")
        os.symlink("loop", self.path("loop"))
        for entry, code in [("file.txt/*", 20), ("loop/*", 40), ("%s/*" % ("n" * 300), 36)]:
            self.config(classpath=entry)
            run = self.run_calvetta("launch.ini")
            self.assertRun(run, self.head("launch.ini", self.dir)
                           + "Loading JVM DLL from '%s/lib/server/libjvm.so'\n" % JRE
                           + "Classpath: %s\n" % entry
                           + "Failed to append jars to classpath from '%s' (error code %d). "
                           "Exiting...\n" % (entry, code), code)

    def test_empty_class_path_value(self):
        self.config(classpath="")
        run = self.run_calvetta("launch.ini")
        self.assertRun(run, self.start(resolved="") + self.entry("???", "???") + SKIPPING, 0)


def read_obj(path):
    """Positions, normals and faces (triples of 0-based vertex numbers, with
    their usemtl group) of an OBJ file; faces must name a position and its
    normal by the same number."""
    positions, normals, faces, group = [], [], [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if not parts or parts[0] in ("#", "mtllib"):
                continue
            if parts[0] == "v":
                positions.append(tuple(float(x) for x in parts[1:4]))
            elif parts[0] == "vn":
                normals.append(tuple(float(x) for x in parts[1:4]))
            elif parts[0] == "usemtl":
                group = parts[1]
            elif parts[0] == "f":
                corners = []
                for c in parts[1:]:
                    v, _, n = c.split("/")
                    if v != n:
                        raise AssertionError("face corner %s: position and normal differ" % c)
                    corners.append(int(v) - 1)
                if len(corners) != 3 or group is None:
                    raise AssertionError("face %s: not a triangle in a material group" % line)
                faces.append((tuple(corners), group))
            else:
                raise AssertionError("unexpected OBJ line %r" % line)
    return positions, normals, faces


def png_size(path):
    """(width, height) of a PNG whose image data inflates to exactly its rows
    (8-bit grey or RGB, no interlace)."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s: no PNG signature" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack_from(">I", data, pos + 8 + length)[0]:
            raise AssertionError("%s: bad CRC in chunk %s" % (path, kind))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}[colour]
    if depth != 8 or interlace:
        raise AssertionError("%s: depth %d, interlace %d" % (path, depth, interlace))
    if len(zlib.decompress(idat)) != height * (1 + width * channels):
        raise AssertionError("%s: image data is not %d rows" % (path, height))
    return width, height


def components(faces):
    """Groups of face numbers connected through shared vertices."""
    parent = {}

    def find(v):
        while parent.setdefault(v, v) != v:
            parent[v] = parent[parent[v]]
            v = parent[v]
        return v

    for (a, b, c), _ in faces:
        parent[find(b)] = find(a)
        parent[find(c)] = find(a)
    groups = {}
    for i, ((a, _, _), _) in enumerate(faces):
        groups.setdefault(find(a), []).append(i)
    return list(groups.values())


class SampleRun(CalvettaCase):
    """The README's run command: the sample application through Calvetta."""

    STEP_LINES = {
        "terrain": r"^terrain: 32 x 32 x 32 cells from \d+ octaves of 2D Perlin noise, heights [-\d.]+ to [-\d.]+, "
                   r"\d+ solid cells \([\d.]+ ms\)$",
        "edit": r"^edit: ball cavity r (?P<r>[\d.]+) at \((?P<x>[\d.]+), (?P<y>[\d.]+), (?P<z>[\d.]+)\), box carved "
                r".*, cylinder r .*; \d+ solid cells \([\d.]+ ms\)$",
        "mesh": r"^mesh: marching cubes \d+ vertices \d+ triangles \d+ materials -> marching-cubes.obj, "
                r"surface nets .* -> surface-nets.obj, dual contouring .* -> dual-contouring.obj, "
                r"block-view chunk .* -> chunk.obj \([\d.]+ ms\)$",
        "maps": r"^maps: 32 x 32 map painted: .* -> materials.png; slope up to [\d.]+ per cell -> slope.png "
                r"\([\d.]+ ms\)$",
        "voronoi": r"^voronoi: (?P<cells>\d+) cells of the 4 x 2 x 1 box around random sites, "
                   r"volumes sum to (?P<sum>[\d.]+) .*\([\d.]+ ms\)$",
        "glyphs": r"^glyphs: 95 printable ASCII characters of DejaVu Sans at \d+ px, (?P<boxes>\d+) glyph boxes "
                  r"packed .* -> glyphs.png \([\d.]+ ms\)$",
        "physics": r"^physics: terrain mesh of (?P<triangles>\d+) triangles cooked in [\d.]+ ms, 50 boxes and 10 "
                   r"spheres dropped, 180 steps of 1/60 s: (?P<rest>\d+) at rest on the terrain, (?P<fell>\d+) fell "
                   r"off its edges, (?P<moving>\d+) still moving, mean step [\d.]+ ms; ray down the middle hits "
                   r"the ground at \((?P<x>[-\d.]+), (?P<y>[-\d.]+), (?P<z>[-\d.]+)\) after (?P<d>[\d.]+), "
                   r"normal \((?P<nx>[-\d.]+), (?P<ny>[-\d.]+), (?P<nz>[-\d.]+)\); all released \([\d.]+ ms\)$",
    }

    def sample(self, *args):
        run = self.run_calvetta(SAMPLE_INI, *args)
        lines = run.stdout.splitlines()
        self.assertIn("Calling entry method...", lines, run.stdout + run.stderr)
        self.assertIn("Entry method: sample/Main.main", lines)
        self.assertNotIn("WARNING", run.stderr)
        return run, lines[lines.index("Calling entry method...") + 1:]

    def test_sample_application(self):
        out = self.path("out")
        run, tail = self.sample("--size", "32", "--out", out, "--seed", "7")
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        self.assertEqual(tail[0], "sample: size 32, seed 7, steps terrain,edit,mesh,maps,voronoi,glyphs,physics, "
                         "files in %s" % out)
        self.assertEqual(len(tail), 1 + len(self.STEP_LINES), run.stdout)
        found = {}
        for line, (step, pattern) in zip(tail[1:], self.STEP_LINES.items()):
            match = re.match(pattern, line)
            self.assertIsNotNone(match, "%s line: %s" % (step, line))
            found[step] = match

        for name in ["marching-cubes.obj", "surface-nets.obj", "dual-contouring.obj", "chunk.obj"]:
            positions, normals, faces = read_obj(os.path.join(out, name))
            self.assertGreater(len(faces), 100, name)
            self.assertEqual(len(positions), len(normals), name)
            for (a, b, c), _ in faces:
                self.assertTrue(all(0 <= v < len(positions) for v in (a, b, c)), "%s: face out of range" % name)
                self.assertTrue(a != b and b != c and c != a, "%s: degenerate face %d %d %d" % (name, a, b, c))
                p, q, r = positions[a], positions[b], positions[c]
                u = [q[k] - p[k] for k in range(3)]
                w = [r[k] - p[k] for k in range(3)]
                cross = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
                self.assertGreater(sum(x * x for x in cross), 0, "%s: face without area" % name)
            groups = {g for _, g in faces}
            self.assertGreaterEqual(len(groups), 2, "%s: material groups %s" % (name, groups))
        with open(os.path.join(out, "materials.mtl")) as f:
            declared = set(re.findall(r"^newmtl (\S+)$", f.read(), re.M))
        self.assertTrue(groups <= declared, groups - declared)

        # The carved ball is a closed, consistently wound surface of its own,
        # apart from the terrain's, lying on the ball.
        positions, _, faces = read_obj(os.path.join(out, "marching-cubes.obj"))
        edit = found["edit"]
        centre = [float(edit.group(k)) for k in "xyz"]
        radius = float(edit.group("r"))
        cavity = None
        for group in components(faces):
            corners = {v for i in group for v in faces[i][0]}
            distances = [sum((positions[v][k] - centre[k]) ** 2 for k in range(3)) ** 0.5 for v in corners]
            if max(distances) < radius + 1.5:
                self.assertIsNone(cavity, "two components around the cavity")
                cavity = group
                self.assertGreater(min(distances), radius - 1.5)
        self.assertIsNotNone(cavity, "no component of the mesh around the cavity")
        directed = {}
        for i in cavity:
            a, b, c = faces[i][0]
            for edge in [(a, b), (b, c), (c, a)]:
                directed[edge] = directed.get(edge, 0) + 1
        for (a, b), count in directed.items():
            self.assertEqual(count, 1, "cavity edge %d-%d used twice one way" % (a, b))
            self.assertIn((b, a), directed, "cavity edge %d-%d is open" % (a, b))
        self.assertGreaterEqual(len(cavity), 8)

        self.assertEqual(png_size(os.path.join(out, "materials.png")), (32, 32))
        self.assertEqual(png_size(os.path.join(out, "slope.png")), (32, 32))
        self.assertEqual(png_size(os.path.join(out, "glyphs.png")), (512, 512))
        self.assertEqual(int(found["glyphs"].group("boxes")), 94)  # every character but the space

        voronoi = found["voronoi"]
        self.assertEqual(int(voronoi.group("cells")), 32)
        self.assertLessEqual(abs(float(voronoi.group("sum")) - 8.0) / 8.0, 1e-9)

        # The cooked mesh is the marching-cubes mesh; the ray down the middle
        # meets its topmost triangle above the hit point, with that
        # triangle's upward normal.
        physics = found["physics"]
        self.assertEqual(int(physics.group("triangles")), len(faces))
        counts = [int(physics.group(k)) for k in ("rest", "fell", "moving")]
        self.assertEqual(sum(counts), 60)
        # Nine bodies in ten at rest after three seconds (59 of the 60 here).
        self.assertGreaterEqual(counts[0], 54, physics.group(0))
        x, y, z = (float(physics.group(k)) for k in "xyz")
        top = None
        for (a, b, c), _ in faces:
            p, q, r = positions[a], positions[b], positions[c]
            det = (q[0] - p[0]) * (r[2] - p[2]) - (r[0] - p[0]) * (q[2] - p[2])
            if det == 0:
                continue
            u = ((x - p[0]) * (r[2] - p[2]) - (r[0] - p[0]) * (z - p[2])) / det
            v = ((q[0] - p[0]) * (z - p[2]) - (x - p[0]) * (q[2] - p[2])) / det
            if u < -1e-6 or v < -1e-6 or u + v > 1 + 1e-6:
                continue
            height = p[1] + u * (q[1] - p[1]) + v * (r[1] - p[1])
            if top is None or height > top[0]:
                n = [(q[(k + 1) % 3] - p[(k + 1) % 3]) * (r[(k + 2) % 3] - p[(k + 2) % 3])
                     - (q[(k + 2) % 3] - p[(k + 2) % 3]) * (r[(k + 1) % 3] - p[(k + 1) % 3]) for k in range(3)]
                length = sum(e * e for e in n) ** 0.5
                top = (height, [e / length for e in n])
        self.assertIsNotNone(top, "no triangle under the ray")
        self.assertAlmostEqual(y, top[0], delta=0.01)
        self.assertAlmostEqual(float(physics.group("d")), 42 - y, delta=0.01)  # cast from 10 above the grid
        for k, name in enumerate(("nx", "ny", "nz")):
            self.assertAlmostEqual(float(physics.group(name)), top[1][k], delta=0.01, msg=name)

    def test_chosen_steps_run_with_what_they_need(self):
        out = self.path("out")
        run, tail = self.sample("--steps", "maps,voronoi", "--size", "24", "--out", out)
        self.assertEqual(run.status, 0, run.stdout + run.stderr)
        self.assertEqual([line.split(":")[0] for line in tail], ["sample", "terrain", "maps", "voronoi"])
        self.assertEqual(sorted(os.listdir(out)), ["materials.png", "slope.png"])

    def test_usage_errors_exit_2_and_a_failing_step_exits_1(self):
        for args in [["--bogus"], ["--size"], ["--size", "x"], ["--size", "23"], ["--steps", "mesh,fly"]]:
            run, tail = self.sample(*args)
            self.assertEqual(run.status, 2, args)
            self.assertEqual(tail, [], args)
            self.assertIn("usage: sample.Main", run.stderr, args)
        run, tail = self.sample("--help")
        self.assertEqual(run.status, 0)
        self.assertTrue(tail[0].startswith("usage: sample.Main"), tail)
        # A file where the output directory should be.
        self.write("taken", "")
        run, tail = self.sample("--out", self.path("taken"), "--steps", "voronoi")
        self.assertEqual(run.status, 1, run.stdout)
        self.assertEqual(len(tail), 1)
        self.assertTrue(tail[0].startswith("sample: failed: "), tail)
        # A step that fails stops the run there: a directory where the mesh
        # step writes its first file.
        out = self.path("out")
        os.makedirs(os.path.join(out, "marching-cubes.obj"))
        run, tail = self.sample("--size", "24", "--out", out)
        self.assertEqual(run.status, 1, run.stdout)
        self.assertEqual([line.split(":")[0] for line in tail], ["sample", "terrain", "edit", "mesh"])
        self.assertRegex(tail[-1], r"^mesh: failed: .*marching-cubes.obj")


def read_exported_int32(path, name):
    """Reads a 32-bit data symbol of an ELF file's dynamic symbol table."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
                for i in range(shnum)]
    for sh in sections:
        if sh[1] != 11:  # SHT_DYNSYM
            continue
        strtab = sections[sh[6]]
        for offset in range(sh[4], sh[4] + sh[5], 24):
            st_name, st_info, _, st_shndx, st_value, st_size = \
                struct.unpack_from("<IBBHQQ", data, offset)
            end = data.index(b"\0", strtab[4] + st_name)
            if data[strtab[4] + st_name:end].decode() != name:
                continue
            if st_shndx == 0 or st_size != 4 or (st_info & 0xF) != 1:  # defined STT_OBJECT
                return None
            holder = sections[st_shndx]
            return struct.unpack_from("<i", data, holder[4] + st_value - holder[3])[0]
    return None


class ExportRuns(unittest.TestCase):
    def test_graphics_driver_hints_are_exported_with_value_1(self):
        for name in ["NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"]:
            self.assertEqual(read_exported_int32(CALVETTA, name), 1, name)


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
    echo_sanitizer_reports(output.decode("utf-8", "surrogateescape"))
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
                         self.head("launch.ini", self.dir) + NO_JRE + PROMPT + "\n")
        self.assertEqual(status, 254)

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
            self.assertEqual(output.replace("\r\n", "\n"),
                             self.head("launch.ini", self.dir) + NO_JRE, value)
            self.assertEqual(status, 254)

    def test_system_exit_waits_for_key_once(self):
        shutil.copy(os.path.join(JAR_DIR, "probe.jar"), self.path("probe.jar"))
        self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=yes\n[VM]\nJrePath=%s\n"
                   "Classpath=probe.jar\n[Entry]\nClass=probe/Probe\nMethod=exit\nArgs=7\n" % JRE)
        output, status, _ = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        output = output.replace("\r\n", "\n")
        self.assertEqual(output.count(PROMPT), 1, output)
        self.assertTrue(output.endswith("exiting with 7\n" + PROMPT + "\n"), output)
        self.assertEqual(status, 7)

    def test_vm_ending_during_creation_waits_for_key(self):
        self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=yes\n[VM]\nJrePath=%s\n"
                   "Args=-Xmx1k\n" % JRE)
        output, status, _ = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        output = output.replace("\r\n", "\n")
        self.assertEqual(output.count(PROMPT), 1, output)
        self.assertTrue(output.endswith("Couldn't create VM (error code -1). Exiting...\n"
                                        + PROMPT + "\n"), output)
        self.assertEqual(status, 254)

    def test_system_exit_without_key_wait_prompts_nowhere(self):
        # With the key wait off the exit hook waits for no key, so ending the
        # VM from the application prompts nowhere.
        shutil.copy(os.path.join(JAR_DIR, "probe.jar"), self.path("probe.jar"))
        self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=no\n[VM]\nJrePath=%s\n"
                   "Classpath=probe.jar\n[Entry]\nClass=probe/Probe\nMethod=exit\nArgs=5\n" % JRE)
        output, status, _ = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        output = output.replace("\r\n", "\n")
        self.assertNotIn(PROMPT, output)
        self.assertTrue(output.endswith("exiting with 5\n"), output)
        self.assertEqual(status, 5)

    def test_key_wait_after_entry_returns(self):
        shutil.copy(os.path.join(JAR_DIR, "probe.jar"), self.path("probe.jar"))
        self.write("launch.ini", "[Console]\nAwaitKeyStrokeOnExit=yes\n[VM]\nJrePath=%s\n"
                   "Classpath=probe.jar\n[Entry]\nClass=probe/Probe\nMethod=fail\n" % JRE)
        output, status, _ = run_in_terminal([CALVETTA, "launch.ini"], self.dir)
        output = output.replace("\r\n", "\n")
        self.assertEqual(output.count(PROMPT), 1, output)
        self.assertTrue(output.endswith(PROMPT + "\n"), output)
        self.assertIn("entry failed", output)
        self.assertEqual(status, 1)


def main():
    global CALVETTA, JAR_DIR, JRE, SAMPLE_INI
    CALVETTA, JAR_DIR, JRE, SAMPLE_INI = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)


if __name__ == "__main__":
    main()
