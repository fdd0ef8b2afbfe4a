"""The GIL is released while the library works: documents exported from a
pool of threads give what one thread gives, and Python code runs while
two exports on different documents do."""

import threading
import time
from concurrent.futures import ThreadPoolExecutor

import anno

LINE = "Ana Lindqvist wrote to ana@example.com about the budget of section %d.\n"


def big_text(n, lines=800):
    return "".join(LINE % (n * lines + i) for i in range(lines)).encode("utf-8")


def export(data, name):
    with anno.open_bytes(data, name) as doc:
        doc.search(redact="Lindqvist", detect="email")
        return doc.export("html")


def test_pool_exports_as_one_thread():
    documents = [(big_text(n, 80), "doc%d.txt" % n) for n in range(8)]
    alone = [export(*d) for d in documents]
    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda d: export(*d), documents))
    assert together == alone


def timed_export(doc, spans, barrier):
    barrier.wait()
    start = time.monotonic()
    doc.export("html")
    spans.append((start, time.monotonic()))


def test_python_runs_during_exports():
    docs = [anno.open_bytes(big_text(n), "big%d.txt" % n) for n in range(2)]
    for doc in docs:
        doc.search(redact="Lindqvist", detect="email")
    spans, barrier = [], threading.Barrier(3)
    threads = [threading.Thread(target=timed_export, args=(d, spans, barrier)) for d in docs]
    for t in threads:
        t.start()
    barrier.wait()
    ticks = []
    while any(t.is_alive() for t in threads):
        ticks.append(time.monotonic())
    for t in threads:
        t.join()
    for doc in docs:
        doc.close()
    # Held, the GIL would let this thread tick only between the exports,
    # never in the middle half of one.
    for start, end in spans:
        quarter = (end - start) / 4
        assert any(start + quarter < t < end - quarter for t in ticks), \
            "no Python ran during an export of %.3f s" % (end - start)
