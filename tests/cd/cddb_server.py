#!/usr/bin/env python3
"""A small CDDB server (CDDBP over TCP) for the CD-database tests.

Usage: cddb_server.py MODE LOGFILE. Listens on 127.0.0.1 on a free port, prints the port on the
first line of standard output, and serves until it is killed. Every line a client sends is
appended to LOGFILE. MODE decides the answers:
  exact    the query matches one entry exactly; read sends it
  inexact  the query lists two close matches; read sends the entry asked for
  nomatch  the query finds nothing
  untitled as exact, with an empty title for the second track
  cut      read sends the entry up to the first track's title and closes the connection
  silent   the greeting never comes
  garbage  the greeting is not CDDB
"""
import socket
import sys
import threading
import time

MODE = sys.argv[1]
LOG = sys.argv[2]

ENTRY = [
    "# xmcd",
    "#",
    "# Track frame offsets:",
    "#\t{offsets}",
    "#",
    "# Disc length: {seconds} seconds",
    "#",
    "# Revision: 1",
    "# Submitted via: cddb_server.py 1.0",
    "#",
    "DISCID={discid}",
    "DTITLE=Группа Тест / Альбом «Ёлка»",
    "DYEAR=2001",
    "DGENRE=Test",
    "TTITLE0=Up/Down ../../etc",
    "TTITLE1=Gäste / Zweite Spur",
    "TTITLE2=第三の曲",
    "EXTD=",
    "EXTT0=",
    "EXTT1=",
    "EXTT2=",
    "PLAYORDER=",
]


def log(line):
    with open(LOG, "a", encoding="utf-8") as f:
        f.write(line + "\n")


def serve(conn):
    f = conn.makefile("rwb", buffering=0)

    def send(text):
        f.write((text + "\r\n").encode("utf-8"))

    if MODE == "silent":
        time.sleep(60)
        return
    if MODE == "garbage":
        send("HTTP/1.0 418 I am not a CDDB server")
        send("\x00\x01\x02 nonsense")
        return
    send("201 test CDDBP server v1.5 ready at Sat Dec 12 00:00:00 2026")
    query = {}
    for raw in f:
        line = raw.decode("utf-8", "replace").strip()
        log(line)
        words = line.split()
        if not words:
            continue
        cmd = words[0].lower()
        if cmd == "quit":
            send("230 test Closing connection.  Goodbye.")
            return
        if cmd == "proto":
            send("201 OK, CDDB protocol level now: %s" % (words[1] if len(words) > 1 else "6"))
        elif cmd == "cddb" and len(words) > 1 and words[1] == "hello":
            send("200 Hello and welcome %s@%s running %s %s." % tuple(words[2:6]))
        elif cmd == "cddb" and len(words) > 2 and words[1] == "query":
            discid = words[2]
            ntracks = int(words[3])
            query = {"discid": discid, "offsets": words[4:4 + ntracks],
                     "seconds": words[4 + ntracks]}
            if MODE == "nomatch":
                send("202 No match found.")
            elif MODE == "inexact":
                send("211 Found inexact matches, list follows (until terminating `.')")
                send("rock %s Группа Тест / Альбом «Ёлка»" % discid)
                send("misc 0badc0de Somebody / Something Else")
                send(".")
            else:
                send("200 rock %s Группа Тест / Альбом «Ёлка»" % discid)
        elif cmd == "cddb" and len(words) > 3 and words[1] == "read":
            category, discid = words[2], words[3]
            send("210 %s %s CD database entry follows (until terminating `.')" % (category, discid))
            lines = [l.format(offsets="\n#\t".join(query.get("offsets", [])),
                              seconds=query.get("seconds", "0"), discid=discid)
                     for l in ENTRY]
            if MODE == "cut":
                for l in lines[:lines.index(next(x for x in lines if x.startswith("TTITLE0"))) + 1]:
                    send(l)
                return
            if MODE == "untitled":
                lines = ["TTITLE1=" if l.startswith("TTITLE1=") else l for l in lines]
            for l in lines:
                send(l)
            send(".")
        else:
            send("500 Unrecognized command.")


def handle(conn):
    try:
        serve(conn)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
