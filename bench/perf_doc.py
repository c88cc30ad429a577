"""Writes one benchmark's section into docs/performance.md, between its own
markers, leaving every other section as it is."""

import os


def put_section(output, begin, end, lines):
    """Replaces the text between `begin` and `end` with `lines` (which start
    with `begin`), or adds them before the history, which stays last."""
    new = lines + [end]
    text = open(output).read() if os.path.exists(output) else "# Performance\n"
    if begin in text and end in text:
        head, rest = text.split(begin, 1)
        tail = rest.split(end, 1)[1]
        text = head + "\n".join(new) + tail
    else:
        at = text.find("\n## History")
        block = "\n" + "\n".join(new) + "\n"
        text = text + block if at < 0 else text[: at + 1] + block.lstrip("\n") + "\n" + text[at + 1:]
    with open(output, "w") as f:
        f.write(text)
    print(f"written: {output}")
