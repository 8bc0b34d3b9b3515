#!/usr/bin/env python3
"""The serial plot through zrcmd with a pseudo-terminal as the plotter: plot_serial.py ZRCMD DRAWING PLOTOUT

The slave side is the plotter port (ZRCAD_COM1); the master side is read until zrcmd has ended and
nothing more arrives. The bytes read must equal the plot file with every CR LF made LF. Then a
port that cannot be opened (CommPort 3 on a missing device) must warn and release the button."""
import os
import pty
import select
import subprocess
import sys
import time

zrcmd, drawing, plot_out = sys.argv[1:4]
failures = []

master, slave = pty.openpty()
slave_name = os.ttyname(slave)
os.close(slave)  # zrcmd opens the port itself
with open(drawing) as f:
    script = f.read()
with open("serial.zrc", "w") as f:
    f.write(script + "answer ok\npress PlotBtn\nwait-plot 30\n")
env = dict(os.environ, ZRCAD_COM1=slave_name)
proc = subprocess.Popen([zrcmd, "serial.zrc", "serial.DG4"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
received = b""
quiet_since = None
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    ready, _, _ = select.select([master], [], [], 0.05)
    chunk = b""
    if ready:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # no slave open: nothing to read
            time.sleep(0.01)
    if chunk:
        received += chunk
        quiet_since = None
        continue
    if proc.poll() is not None:
        if quiet_since is None:
            quiet_since = time.monotonic()
        elif time.monotonic() - quiet_since > 0.5:
            break
transcript = proc.stdout.read().decode()
os.close(master)
if proc.returncode != 0:
    failures.append("zrcmd exited %d: %s" % (proc.returncode, transcript))
lines = transcript.splitlines()
if "ask: プロッターの準備は良いですか -> ok" not in lines or "button PlotBtn down" not in lines:
    failures.append("transcript lacks the question or the pressed button: " + transcript)
if not lines or lines[-1] != "button PlotBtn up":
    failures.append("transcript does not end with the released button: " + transcript)
if "warning:" in transcript:
    failures.append("transcript has a warning: " + transcript)
with open(plot_out, "rb") as f:
    expected = f.read().replace(b"\r\n", b"\n")
if received != expected:
    failures.append("bytes on the port differ:\n%r\n%r" % (received, expected))
if expected.count(b"\n") != 22:
    failures.append("the plot file has %d lines" % expected.count(b"\n"))

# A port that cannot be opened.
with open("noport.zrc", "w") as f:
    f.write(script + "set CommPort 3\nanswer ok\npress PlotBtn\nwait-plot 30\n")
env = dict(os.environ, ZRCAD_COM3="/nonexistent")
result = subprocess.run([zrcmd, "noport.zrc", "noport.DG4"], env=env, capture_output=True, text=True, timeout=60)
if "warning: コミニュケーションポート初期化失敗" not in result.stdout or not result.stdout.rstrip().endswith("button PlotBtn up"):
    failures.append("no port warning: " + result.stdout + result.stderr)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
