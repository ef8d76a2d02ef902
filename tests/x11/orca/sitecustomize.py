"""Loaded by Python at its start (on PYTHONPATH) in the test's Orca, which has a display, buses and
settings of its own:
- its debug log, named by LOK_ORCA_LOG, is opened line-buffered, so that what Orca speaks is in
  the file as it speaks it (Orca never flushes it);
- it does not refuse to start where the user runs Orca already on the desktop (it looks for
  other Orcas of the user with pgrep), and so it leaves that one alone."""
import builtins
import os
import subprocess

_open = builtins.open
_log = os.environ.get("LOK_ORCA_LOG")


def _line_buffered(file, mode="r", *args, **kwargs):
    if (_log and isinstance(file, str) and os.path.abspath(file) == os.path.abspath(_log)
            and ("w" in mode or "a" in mode)):
        kwargs.pop("buffering", None)
        return _open(file, mode, buffering=1, **kwargs)
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered

_Popen = subprocess.Popen


class _Popen_without_other_orcas(_Popen):
    def __init__(self, args, *rest, **kwargs):
        if isinstance(args, str) and args.startswith("pgrep -u ") and args.endswith(" -x orca"):
            args = "true"
        super().__init__(args, *rest, **kwargs)


subprocess.Popen = _Popen_without_other_orcas
