#!/usr/bin/env python3
"""Damages generated universes and module files at random (seeded) and runs graxinst,
graxturn and graxunin on them, checking that each ends with a report and an exit code, trips
no sanitizer, and changes no host file's size, record 0 or records past the configuration's
counts. Run by hand against a -DGRAX_SANITIZE=ON build:

    fuzz_by_hand.py BIN_DIR [ROUNDS [SEED [SECTORS [install|installed|all]]]]

Directories of failing rounds are kept under the printed temporary directory; the exit
code is 1 when there were findings."""
import os, random, shutil, struct, subprocess, sys, tempfile, hashlib

BIN = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 50
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else 1
SECTORS = int(sys.argv[4]) if len(sys.argv) > 4 else 200
MODE = sys.argv[5] if len(sys.argv) > 5 else "all"
ROOT = tempfile.mkdtemp(prefix="hostile-")

SIZES = {"TWCFIG.DAT": 354, "TWUSER.DAT": 1426, "TWSHIP.DAT": 156, "TWSECT.DAT": 128,
         "TWPLAN.DAT": 172, "TWPORT.DAT": 120, "TWCORP.DAT": 110, "TWSMF.DAT": 186,
         "TWOPENG.DAT": 182}
FIXED = ["TWUSER.DAT", "TWSHIP.DAT", "TWSECT.DAT", "TWPLAN.DAT", "TWPORT.DAT", "TWCORP.DAT"]
STRINGS = {"TWUSER.DAT": [0, 42], "TWSHIP.DAT": [0, 46, 77], "TWSECT.DAT": [0, 42],
           "TWPLAN.DAT": [0, 42], "TWPORT.DAT": [0], "TWCORP.DAT": [0, 42, 84, 93],
           "TWSMF.DAT": [0, 165, 177], "TWOPENG.DAT": [0, 161, 173]}
INI = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts",
                        "demo-GRAXIANS.INI"), "rb").read()

env = dict(os.environ)
env.update(GRAXIANS_SEED="7", GRAXIANS_CLOCK="2026-12-22T02:00:00",
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1",
           ASAN_OPTIONS="detect_leaks=1:abort_on_error=0")
findings = []

def run(prog, wd, args=(), stdin=b"", timeout=120):
    try:
        p = subprocess.run([os.path.join(BIN, prog), *args], cwd=wd, input=stdin,
                           capture_output=True, timeout=timeout, env=env)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        return "TIMEOUT", b"", b""

def gen(dirn, seed, sectors):
    os.makedirs(dirn, exist_ok=True)
    rc, out, err = run("twgen", dirn, [os.path.join(dirn, "tw"), "--sectors", str(sectors),
                       "--seed", str(seed), "--quiet"])
    assert rc == 0, (rc, err)
    open(os.path.join(dirn, "GRAXIANS.INI"), "wb").write(INI)

def rd(path):
    try:
        return open(path, "rb").read()
    except FileNotFoundError:
        return None

def cfg_counts(tw):
    b = rd(os.path.join(tw, "TWCFIG.DAT"))
    if b is None or len(b) < 354:
        return None
    sectors, = struct.unpack_from("<H", b, 124)
    users, ships = struct.unpack_from("<hh", b, 127)
    ports, = struct.unpack_from("<H", b, 131)
    planets, = struct.unpack_from("<h", b, 133)
    return {"TWSECT.DAT": sectors, "TWUSER.DAT": users, "TWSHIP.DAT": ships,
            "TWPORT.DAT": ports, "TWPLAN.DAT": planets, "TWCORP.DAT": 50}

def snapshot(tw):
    return {f: rd(os.path.join(tw, f)) for f in SIZES}

def check(tag, prog, rc, out, err, before, after, counts, wd, allow_corp0=False):
    problems = []
    text = out + err
    if rc == "TIMEOUT":
        problems.append("hang")
    elif rc < 0:
        problems.append(f"signal {-rc}")
    elif rc == 255:
        problems.append("runtime failure exit 255")
    for marker in (b"runtime error", b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehavior"):
        if marker in text:
            problems.append(marker.decode())
    if rc not in (0, "TIMEOUT") and not out.strip():
        problems.append("failure without report")
    for f in FIXED + ["TWCFIG.DAT"]:
        b, a = before[f], after[f]
        if b is None:
            if a is not None:
                problems.append(f"{f} created")
            continue
        if a is None:
            problems.append(f"{f} deleted")
            continue
        if len(a) != len(b) and f != "TWCFIG.DAT":
            problems.append(f"{f} size {len(b)} -> {len(a)}")
        if counts and f in counts:
            rs = SIZES[f]
            n = counts[f]
            # bytes of record 0 (corp file excepted for the uninstaller) and beyond the count
            lo = rs if not (f == "TWCORP.DAT" and allow_corp0) else 0
            if n < 0:
                n = 0
            if a[:min(rs, len(a))] != b[:min(rs, len(b))] and lo > 0:
                problems.append(f"{f} record 0 changed")
            hi = (n + 1) * rs
            if a[hi:] != b[hi:]:
                recs = sorted({i // rs for i in range(hi, min(len(a), len(b))) if a[i] != b[i]})
                problems.append(f"{f} records beyond count {n} changed: {recs[:8]}")
    if problems:
        keep = os.path.join(ROOT, "keep", tag + "-" + prog)
        shutil.copytree(wd, keep, dirs_exist_ok=True)
        findings.append((tag, prog, rc, problems, keep))
        tail = text[-1500:].decode("latin-1")
        print(f"!! {tag} {prog} rc={rc}: {problems}\n   kept {keep}\n{tail}\n", flush=True)
    return problems

def mutate_host(rng, tw):
    kinds = []
    files = list(SIZES)
    nmut = rng.randint(1, 3)
    for _ in range(nmut):
        kind = rng.choice(["flip", "flip", "flip", "trunc", "empty", "cfg", "field", "strings",
                           "delete"])
        f = rng.choice(files)
        p = os.path.join(tw, f)
        b = rd(p)
        if b is None:
            continue
        b = bytearray(b)
        if kind == "flip":
            for f2 in files:
                p2 = os.path.join(tw, f2)
                b2 = rd(p2)
                if not b2:
                    continue
                b2 = bytearray(b2)
                for _ in range(rng.randint(1, 40)):
                    b2[rng.randrange(len(b2))] ^= 1 << rng.randrange(8)
                open(p2, "wb").write(b2)
            kinds.append("flip-all")
            continue
        if kind == "trunc" and len(b) > 1:
            b = b[:rng.randrange(1, len(b))]
        elif kind == "empty":
            b = bytearray()
        elif kind == "delete":
            if f in ("TWCFIG.DAT",) and rng.random() < 0.5:
                continue
            os.remove(p)
            kinds.append(f"delete {f}")
            continue
        elif kind == "cfg":
            p = os.path.join(tw, "TWCFIG.DAT")
            b = bytearray(rd(p))
            if len(b) < 354:
                continue
            sectors = struct.unpack_from("<H", b, 124)[0]
            what = rng.choice(["sectors", "users", "ships", "planets", "ports", "special", "today", "misc"])
            if what == "sectors":
                struct.pack_into("<H", b, 124, rng.choice([0, 1, 2, 65535, 5001, 5000, sectors + 1, sectors * 2]))
            elif what in ("users", "ships", "planets"):
                off = {"users": 127, "ships": 129, "planets": 133}[what]
                struct.pack_into("<h", b, off, rng.choice([0, -1, -32768, 32767, 1, 3000]))
            elif what == "ports":
                struct.pack_into("<H", b, 131, rng.choice([0, 65535, 1, 9999]))
            elif what == "special":
                i = rng.randrange(3)
                struct.pack_into("<h", b, 201 + 2 * i, rng.choice([0, -1, -32768, sectors + 1, 32767, 5001]))
            elif what == "today":
                struct.pack_into("<h", b, 148, rng.choice([0, -32768, 32767, -1]))
                struct.pack_into("<h", b, 61, rng.choice([0, -32768, 32767, -1]))
            else:
                b[161] = rng.choice([0, 255]); b[162] = rng.choice([0, 255])
                struct.pack_into("<h", b, 136, rng.choice([-32768, 32767, 0]))
                struct.pack_into("<h", b, 308, rng.choice([-32768, 32767, 0]))
            kinds.append(f"cfg {what}")
            open(p, "wb").write(b)
            continue
        elif kind == "field":
            rs = SIZES[f]
            nrec = len(b) // rs
            if nrec < 2:
                continue
            for _ in range(rng.randint(1, 20)):
                r = rng.randrange(nrec)
                o = r * rs
                v16 = rng.choice([-1, -32768, 32767, 5001, 0, 1, -11, -60])
                if f == "TWSECT.DAT":
                    struct.pack_into("<h", b, o + 84 + 2 * rng.randrange(6), v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 96, v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 103, v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 113, v16)
                elif f == "TWUSER.DAT":
                    struct.pack_into("<h", b, o + 1418, rng.choice([v16, 32767, -1]))
                    if rng.random() < .3: struct.pack_into("<h", b, o + 1401, v16)
                    if rng.random() < .3: b[o + 1404] = rng.choice([0, 51, 255])
                    if rng.random() < .3: b[o + 1405] = rng.choice([0, 1, 2, 255])
                    if rng.random() < .3: struct.pack_into("<h", b, o + 84, v16)
                elif f == "TWSHIP.DAT":
                    b[o + 112] = rng.choice([255, 0, 20, 21, 100])
                    if rng.random() < .3: struct.pack_into("<h", b, o + 106, v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 102, v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 142, v16)
                    if rng.random() < .3: b[o + 88] = rng.choice([0, 1, 255])
                elif f == "TWPLAN.DAT":
                    b[o + 115] = rng.choice([200, 7, 255])
                    b[o + 120] = rng.choice([99, 8, 255, 0])
                    if rng.random() < .3: struct.pack_into("<h", b, o + 126, v16)
                    if rng.random() < .3: struct.pack_into("<h", b, o + 121, v16)
                    if rng.random() < .3: b[o + 123] = rng.choice([0, 1, 255])
                elif f == "TWSMF.DAT":
                    struct.pack_into("<h", b, o + 161, v16)
                    struct.pack_into("<h", b, o + 163, v16)
                else:
                    b[o + rng.randrange(rs)] = rng.randrange(256)
            kinds.append(f"field {f}")
            open(p, "wb").write(b)
            continue
        elif kind == "strings":
            rs = SIZES[f]
            for r in range(len(b) // rs):
                if rng.random() < 0.5:
                    for so in STRINGS.get(f, []):
                        b[r * rs + so] = 255
        kinds.append(f"{kind} {f}")
        open(p, "wb").write(b)
    return kinds

def garbage(rng, n):
    return bytes(rng.randrange(256) for _ in range(n))

def mutate_module(rng, wd):
    kinds = []
    what = rng.choice(["ini", "dat", "ui", "nav", "nav", "ini", "none"])
    if what == "ini":
        lines = INI.split(b"\n")
        sub = rng.choice(["huge", "long", "binary", "neg"])
        out = []
        for ln in lines:
            if b"=" in ln and rng.random() < 0.3:
                k = ln.split(b"=")[0]
                if sub == "huge":
                    ln = k + b"=" + rng.choice([b"99999999999999999999", b"2147483648", b"-2147483649", b"4294967296", b"65536", b"256"])
                elif sub == "neg":
                    ln = k + b"=" + rng.choice([b"-1", b"-32768", b"-2147483648", b"- 5", b"+-3"])
                elif sub == "long":
                    ln = k + b"=" + b"X" * 300
                else:
                    ln = garbage(rng, rng.randint(1, 400))
            out.append(ln)
        if sub == "binary" and rng.random() < .3:
            out = [garbage(rng, 2000)]
        open(os.path.join(wd, "GRAXIANS.INI"), "wb").write(b"\n".join(out))
        kinds.append("ini " + sub)
    elif what == "dat":
        v = rng.choice([b"99999999\r\n99999999\r\n", b"-1\r\n-1\r\n", b"-32768\r\n-32768\r\n",
                        garbage(rng, 50), b"", b"5001\r\n51\r\n", b"0\r\n0\r\n", b"70000\r\n300\r\n"])
        open(os.path.join(wd, "GRAXIANS.DAT"), "wb").write(v)
        kinds.append("dat")
    elif what == "ui":
        v = rng.choice([garbage(rng, 300), b"  -1Foo\r\n99999Bar\r\n   0\r\nabcdefg\r\n" + b"9" * 400 + b"\r\n",
                        b"5001X\r\n   1" + b"N" * 300 + b"\r\n", b"\r\n\r\n\r\n"])
        open(os.path.join(wd, "GRAXIANS.UI"), "wb").write(v)
        kinds.append("ui")
    elif what == "nav":
        f = rng.choice(["FEDSPACE.DAT", "0&9PORTS.DAT", "MAXHOPS.DAT"])
        v = rng.choice([garbage(rng, rng.randint(0, 3000)), b"99999999\r\n" + b"-5\r\n" * 10,
                        b"-1\r\n", b"2147483647\r\n", b"65535\r\n" + b"70000\r\n" * 5,
                        b"10\r\n" + b"-32768\r\n" * 10, b"\r\n" * 5000,
                        b"3\r\n" + b"9999\r\n" * 3 + b"0\r\n"])
        open(os.path.join(wd, f), "wb").write(v)
        kinds.append("nav " + f)
    return kinds

def one(round_no):
    rng = random.Random(SEED * 100003 + round_no)
    wd = os.path.join(ROOT, f"r{round_no}")
    if os.path.exists(wd):
        shutil.rmtree(wd)
    shutil.copytree(BASE, wd)
    tw = os.path.join(wd, "tw")
    scenario = rng.choice(["install", "installed"]) if MODE == "all" else MODE
    kinds = []
    if scenario == "installed":
        # install cleanly first, then damage and run the others
        rc, out, err = run("graxinst", wd)
        if rc != 0:
            print("clean install failed", rc, out[-500:]); return
    if rng.random() < 0.85:
        kinds += mutate_host(rng, tw)
    if rng.random() < 0.5:
        kinds += mutate_module(rng, wd)
    tag = f"s{SEED}r{round_no}-{scenario}"
    progs = ["graxinst", "graxturn", "graxunin"] if scenario == "install" else ["graxturn", "graxunin", "graxinst"]
    for prog in progs:
        counts = cfg_counts(tw)
        before = snapshot(tw)
        args = []
        if prog in ("graxturn", "graxunin") and rng.random() < 0.3:
            args = rng.choice([["@nonexistent"], ["@GRAXIANS.INI"], ["X" * 5000], ["/K", "-NOIDLE", "A:B" * 100],
                               ["@" + "Y" * 300], ["@tw/TWSECT.DAT"], ["@/dev/zero"], [":", "::", "a:"]])
        rc, out, err = run(prog, wd, args, stdin=rng.choice([b"", b"\r", b"999999999\r", b"-5\r", b"abc\r", b"0\r"]))
        after = snapshot(tw)
        check(tag, prog, rc, out, err, before, after, counts, wd, allow_corp0=(prog == "graxunin"))
        print(f"{tag} {prog} rc={rc} {kinds}", flush=True)

print("working in", ROOT, flush=True)
BASE = os.path.join(ROOT, "base")
gen(BASE, SEED, SECTORS)
for r in range(ROUNDS):
    one(r)
    shutil.rmtree(os.path.join(ROOT, f"r{r}"), ignore_errors=True)
print("FINDINGS", len(findings))
for f in findings:
    print(f)
if not findings:
    shutil.rmtree(ROOT, ignore_errors=True)
sys.exit(1 if findings else 0)
