#!/usr/bin/env python3
"""Writes the packet and text seeds: GVSP streams and GVCP event datagrams laid out as
GigE Vision devices send them, the virtual camera's formulas, log records in the
camera layer's record form and LogServer.ini files. Run from the tree: fuzz/seeds_packets.py fuzz/corpus"""
import os
import struct
import sys

corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")


def write(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def framed(packets):
    return b"".join(struct.pack(">H", len(p)) + p for p in packets)


# --- GVSP ------------------------------------------------------------------------------------
MONO8 = 0x01080001
MONO16 = 0x01100007


def gvsp(block, fmt, packet_id, body, extended=False):
    if extended:
        return struct.pack(">HHBBH", 0, 0, 0x80 | fmt, 0, 0) + struct.pack(">QI", block, packet_id) + body


    return struct.pack(">HHB", 0, block & 0xFFFF, fmt) + packet_id.to_bytes(3, "big") + body


def leader(ptype, w, h):
    return struct.pack(">HHQIIIIIHH", 0, 1, 123456789, ptype, w, h, 0, 0, 0, 0)


def frame(block, w=64, h=48, ptype=MONO8, per=1000, extended=False, order=None, repeat=(), trailer=True):
    size = w * h * ((ptype >> 16) & 0xFF) // 8
    pixels = bytes((x * 7 + y * 3) & 0xFF for y in range(h) for x in range(size // h))
    chunks = [pixels[i:i + per] for i in range(0, len(pixels), per)]
    ids = list(range(1, len(chunks) + 1))
    if order:
        ids = order(ids)
    out = [gvsp(block, 1, 0, leader(ptype, w, h), extended)]
    for i in ids:
        out.append(gvsp(block, 3, i, chunks[i - 1], extended))
        if i in repeat:
            out.append(gvsp(block, 3, i, chunks[i - 1], extended))
    if trailer:
        out.append(gvsp(block, 2, len(chunks) + 1, struct.pack(">HHI", 0, 1, h), extended))
    return out


# Flags byte: buffers and abnormal frames; then the packet size byte ((size - 64) / 8).
size_byte = (1036 - 64) // 8
write("gvsp_receiver", "complete", bytes([0x00, size_byte]) + framed(frame(1)))
write("gvsp_receiver", "extended-ids", bytes([0x01, size_byte]) + framed(frame(1 << 40, extended=True)))
write("gvsp_receiver", "out-of-order-repeated", bytes([0x42, size_byte])
      + framed(frame(7, order=lambda ids: ids[::-1], repeat=(2,)) + frame(8)))
write("gvsp_receiver", "no-trailer-then-next", bytes([0x80, size_byte]) + framed(frame(3, trailer=False) + frame(4)))
write("gvsp_receiver", "leader-larger-than-buffer", bytes([0x02, size_byte])
      + framed(frame(5, w=640, h=480, ptype=MONO16)[:6]))
write("gvsp_receiver", "block-wrap", bytes([0x00, size_byte]) + framed(frame(0xFFFF) + frame(1)))
# A leader whose pixel count times its bit depth passes 64 bits: the frame is the buffer's size.
write("gvsp_receiver", "leader-size-overflow", bytes([0x80, size_byte])
      + framed([gvsp(9, 1, 0, leader(MONO16, 1 << 30, 1 << 30)), gvsp(9, 2, 1, struct.pack(">HHI", 0, 1, 0))]))

# A packet size below the headers' (flag 0x20: the size byte is the size), then payload
# packets 1 and 0xFFFFFFFF that carry nothing: no size places them.
write("gvsp_receiver", "small-packets-empty-ids", bytes([0x20, 40])
      + framed(frame(1, extended=True)[:1] + [gvsp(1, 3, 1, b"", True), gvsp(1, 3, 0xFFFFFFFF, b"", True)]
               + frame(2, extended=True)))

# --- GVCP message channel --------------------------------------------------------------------


def gvcp(flags, command, request, payload):
    return struct.pack(">BBHHH", 0x42, flags, command, len(payload), request) + payload


def v1_event(event_id, channel, block, stamp):
    return struct.pack(">HHHHII", 0, event_id, channel, block, stamp >> 32, stamp & 0xFFFFFFFF)


def ext_event(event_id, channel, block, stamp, size=24):
    return struct.pack(">HHHHQQ", size, event_id, channel, 0, block, stamp)


write("gvcp_events", "event-v1-two", framed([gvcp(0x01, 0xC0, 1, v1_event(0x9000, 0, 5, 1 << 33) + v1_event(3, 0, 6, 77))]))
write("gvcp_events", "event-extended", framed([gvcp(0x11, 0xC0, 2, ext_event(0x9001, 1, 1 << 40, 99))]))
write("gvcp_events", "eventdata-v1", framed([gvcp(0x01, 0xC2, 3, v1_event(0x9002, 0, 9, 5) + b"payload bytes")]))
write("gvcp_events", "eventdata-extended", framed([gvcp(0x10, 0xC2, 4, ext_event(0x9003, 0, 2, 6, 24 + 8) + b"12345678")]))
write("gvcp_events", "repeated-request", framed([gvcp(0x01, 0xC0, 9, v1_event(1, 0, 1, 1))] * 2
                                                + [gvcp(0x00, 0xC0, 10, v1_event(2, 0, 2, 2))]))
write("gvcp_events", "length-past-end", framed([gvcp(0x00, 0xC0, 11, v1_event(4, 0, 3, 3))[:-4]]))

# --- GVCP acknowledgements ------------------------------------------------------------------


def ack(status, code, request, payload=b""):
    return struct.pack(">HHHH", status, code, len(payload), request) + payload


# Flags: bit 0 write, bit 1 the client's request id, bit 2 the expected acknowledgement code.
write("gvcp_acks", "read-ok", bytes([0x02]) + framed([ack(0, 0x81, 0, struct.pack(">I", 2))]))
write("gvcp_acks", "write-ok", bytes([0x03]) + framed([ack(0, 0x83, 0, struct.pack(">HH", 0, 1))]))
write("gvcp_acks", "read-access-denied", bytes([0x02]) + framed([ack(0x8006, 0x81, 0)]))
write("gvcp_acks", "read-short", bytes([0x06]) + framed([ack(0, 0x81, 0)]))
write("gvcp_acks", "stale-then-right", bytes([0x00]) + framed([ack(0, 0x81, 1, b"\0\0\0\1"), ack(0, 0x83, 2)]))
write("gvcp_acks", "busy-status", bytes([0x03]) + framed([ack(0x8010, 0x83, 0), ack(0, 0x83, 0)]))



# The discovery answer of arv-fake-gv-camera-0.8 (0.8.26, byte for byte): versions and MAC
# 0, IP configuration 0, current address 127.0.0.1, then the six text fields.
def discovery(request, ip=0x7F000001, texts=(b"Aravis", b"Fake", b"0.8.26", b"none", b"GV01", b""), status=0,
              length=248):
    sizes = (32, 32, 32, 48, 16, 16)
    payload = bytearray(248)
    struct.pack_into(">I", payload, 36, ip)
    at = 72
    for text, size in zip(texts, sizes):
        payload[at:at + len(text[:size])] = text[:size]
        at += size
    return ack(status, 0x0003, request, bytes(payload[:length]))


# Flags: bit 1 the client's request id, bit 2 the discovery acknowledgement code.
write("gvcp_discovery", "fake-camera", bytes([0x06]) + framed([discovery(0)]))
write("gvcp_discovery", "short-answer", bytes([0x06]) + framed([discovery(0, length=200)]))
write("gvcp_discovery", "full-length-fields",
      bytes([0x06]) + framed([discovery(0, texts=tuple(bytes([0x41 + i]) * n for i, n in enumerate((32, 32, 32, 48, 16, 16))))]))
write("gvcp_discovery", "error-then-answer", bytes([0x06]) + framed([discovery(0, status=0x8001), discovery(0)]))
write("gvcp_discovery", "other-ack-code", bytes([0x02]) + framed([ack(0, 0x0081, 0, b"\0\0\0\1"), discovery(0)]))

# --- calculator ------------------------------------------------------------------------------
formulas = [
    (0, "SW/BH\nSW=1280\nBH=2"),
    (1, "(PF>>16)&0xFF\nPF=17301505"),
    (1, "WM-OX\nWM=2592\nOX=16"),
    (0, "1000000/P\nP=0"),
    (1, "(M=0)||(S<>7)\nM=1\nS=7"),
    (0, "FROM*100\nFROM=0.25"),
    (0, "TO/1000\nTO=12345"),
    (0, "A<>0 ? SQRT(ABS(B)) : -B**2\nA=1\nB=-16"),
    (1, "((((((1+2)*3)-4)/5)%6)<<2)^7\n"),
    (0, "ATAN(1)*4 - PI + E + SGN(NEG(2)) + COS(0) + SIN(0) + TAN(0)\n"),
    (1, "0x7FFFFFFFFFFFFFFF + 1\n"),
    (1, "-9223372036854775807 - 1 / -1\n"),
]
for i, (mode, text) in enumerate(formulas):
    write("calculator", "formula-%02d" % i, bytes([mode]) + text.encode())

# --- log records -----------------------------------------------------------------------------


def record(kind, text):
    head = "%-8s%-24s" % (kind, "2026-12-15 12:00:00.123")
    body = (head + "DevID:0 Source-Line:CamSDK(CamHandle.cpp:42) ProcessName:TQLV(4242)     Description:"
            + text + " Solution:None\n")
    return body.encode()


write("log_datagram", "error", record("Error", "The camera did not answer."))
write("log_datagram", "warning", record("Warning", "Packets were lost."))
write("log_datagram", "info", record("Info", "Grabbing started."))
write("log_datagram", "no-level", b"Debug line without a known level\n")
write("log_datagram", "nul-bytes", record("Error", "before\0after"))
long_record = record("Info", "x" * 1100)
write("log_datagram", "len-1023", long_record[:1023])
write("log_datagram", "len-1024", long_record[:1024])
write("log_datagram", "len-1025", long_record[:1025])

# --- log settings ----------------------------------------------------------------------------
tree = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "util", "log4qt")
for name in sorted(os.listdir(tree)):
    with open(os.path.join(tree, name), "rb") as f:
        write("log_settings", name, f.read())
write("log_settings", "console-and-file", b"log4j.rootLogger=WARN, C, F\nlog4j.appender.C=org.apache.log4j.ConsoleAppender\n"
      b"log4j.appender.C.layout.ConversionPattern=%-5p %m%n\nlog4j.appender.F=org.apache.log4j.FileAppender\n"
      b"log4j.appender.F.File=plain.log\nlog4j.appender.F.Append=false\n")
write("log_settings", "rolling-small", b"log4j.rootLogger=DEBUG,R\nlog4j.appender.R=org.apache.log4j.RollingFileAppender\n"
      b"log4j.appender.R.File=${USERDATA}/r.log\nlog4j.appender.R.MaxFileSize=1KB\nlog4j.appender.R.MaxBackupIndex=0\n"
      b"log4j.appender.R.layout.ConversionPattern=%d{yyyy} [%t] %c %F:%L %M %x %%%n\n")

# --- LogServer.ini ---------------------------------------------------------------------------
write("log_server_ini", "default", b"[File]\nFileSize=10\n[Level]\nLogLevel=7\n")
write("log_server_ini", "windows", b"\xef\xbb\xbf[file]\r\nfilesize = \"20\"\r\n\r\n[LEVEL]\r\nloglevel=3 ; errors\r\n")
write("log_server_ini", "out-of-range", b"[File]\nFileSize=99999999999999999999\n[Level]\nLogLevel=-2147483649\n")
write("log_server_ini", "repeated-and-broken", b"[File\nFileSize=1\n[File]\nFileSize=\n[File]\nFileSize=5\n=7\n[]\n")
