#!/usr/bin/env python3
"""Checks the panel file PelkoV47.uir before the program ever loads it.

The program refuses to start when a panel or control it expects is missing, so every
control of program/paneldefs.h / .cpp must be in the file with the same number, name and kind.
Beyond that contract the checker holds the file to what the operator and the code rely on:
well-formed keys and values, controls inside their panels, no control hiding another one,
the value ranges and ring values that the code and the sensor depend on, and callback names
that the program registers.

Usage: check-panel-file.py [--root DIR] [--file PANELFILE]
Exit code 0 when the file passes, 1 with one line per fault otherwise.
"""

import argparse
import json
import re
import sys
from pathlib import Path

# The UI layer draws the label of these kinds in a line at the top of the control's
# rectangle when the field keeps at least MIN_FIELD pixels under it, and in a line of its own
# above the rectangle otherwise. The line's height follows the system font (about 14 to 22
# pixels), so a labelled control must be clearly short or clearly tall: heights from
# SHORT_MAX + 1 to TALL_MIN - 1 would move the label with the font.
LABEL_ABOVE = {"numeric", "numdisplay", "slide", "bar", "ring", "string", "textdisplay",
               "textbox", "table"}
LABEL_BAND = 16  # the label line of the panel file's layout, pixels
MIN_FIELD = 18
SHORT_MAX = 14 + MIN_FIELD - 1  # 31: label above even with a small font
TALL_MIN = 22 + MIN_FIELD       # 40: label inside even with a large font
NUMERIC_KINDS = {"numeric", "numdisplay", "slide", "bar"}
DATA_TYPES = {"u16": (0, 65535), "i32": (-2**31, 2**31 - 1), "double": (None, None)}
COLOUR_RE = re.compile(r"^(#[0-9A-Fa-f]{6}|transparent)$")

COMMON_KEYS = {"id": int, "name": str, "kind": str, "label": str, "top": int, "left": int,
               "width": int, "height": int, "callback": str, "visible": bool, "dimmed": bool,
               "mode": str, "color": str, "textColor": str, "pointSize": int, "shortcut": str,
               "help": str}
NUM = (int, float)
KIND_KEYS = {
    "numeric": {"data": str, "min": NUM, "max": NUM, "default": NUM, "increment": NUM,
                "precision": int},
    "ring": {"items": list, "default": int},
    "toggle": {"default": int}, "checkbox": {"default": int},
    "led": {"default": int, "onColor": str, "offColor": str},
    "command": {},
    "string": {"default": str, "maxLength": int},
    "table": {"rows": int, "columns": int, "columnLabels": list, "rowLabels": (list, str),
              "precision": int, "min": NUM, "max": NUM, "cells": dict, "columnWidth": int},
    "stripchart": {"traces": list, "pointsPerScreen": int, "yMin": NUM, "yMax": NUM,
                   "yAutoscale": bool, "xLabel": str, "yLabel": str, "xFirst": int},
    "graph": {"xMin": NUM, "xMax": NUM, "yMin": NUM, "yMax": NUM, "xAutoscale": bool,
              "yAutoscale": bool, "xLabel": str, "yLabel": str, "yMinSpan": NUM, "legend": list,
              "xWholeTicks": bool},
    "picture": {"image": str}, "decoration": {}, "textmsg": {"align": str},
}
for _k in ("numdisplay", "slide", "bar"):
    KIND_KEYS[_k] = KIND_KEYS["numeric"]
for _k in ("textdisplay", "textbox"):
    KIND_KEYS[_k] = KIND_KEYS["string"]
PANEL_KEYS = {"resource": int, "constant": str, "title": str, "callback": str, "top": int,
              "left": int, "width": int, "height": int, "background": str, "scalable": bool,
              "controls": list}

# Where start-up places the child panels inside the main panel (top, left).
LEFT_SLOT = ((119, 8), ["PARAP", "TTP", "INTERFACEP", "RECP", "CALIBP1", "CALIBP2"])
RIGHT_SLOT = ((63, 288), ["DATAP", "CALIBP3", "GRAPHP"])
MAIN = "MAINP"

# Controls that share one place because the program never shows two of them at once
# (SOURCE picks one chart, the protocol one address field, the record mode one button pair).
EXCLUSIVE = {
    "DATAP": [{"GraphNorm", "GraphInt", "GraphGF", "GraphRaw1", "GraphProfile"},
              {"DispNorm", "DispGF"}, {"DispINT", "DispGF"}, {"DispComPort", "DispIpAddress"}],
    "GRAPHP": [{"PanelGraphChRef", "PanelGraphChDir", "PanelGraphChDif", "PanelGraphNorm",
                "PanelGraphInt", "PanelGraphGf", "PanelGraphTemp", "PanelGraphPp"}],
    "INTERFACEP": [{"EditSelectComPort", "StringIpAdress"},
                   {"EditSelectBaudrate", "StringPortNumber"}],
    "RECP": [{"ButtonStartRecord", "ButtonStartTrigRec", "ButtonManualRecord"},
             {"ButtonStopRecord", "ButtonStopTrigRec", "ButtonManualRecord"},
             {"DispRecordedValues", "DispFrameCount"}],
}

# Callbacks that the program registers under a name other than CBF_ + control name.
SHARED_CALLBACKS = {
    "AnaOutBeg": "CBF_AnaOutBegEnd", "AnaOutEnd": "CBF_AnaOutBegEnd",
    "ProfileBeg": "CBF_ProfileBegEnd", "ProfileEnd": "CBF_ProfileBegEnd",
    "GraphNorm": "CBF_GraphNormInt", "GraphInt": "CBF_GraphNormInt",
    **{f"CheckRule{r}": "CBF_CheckRule" for r in range(1, 9)},
    **{n: "CBF_EditScaleAxis" for n in ("ScaleYMax", "ScaleYMin", "ScaleXMax", "ScaleXMin")},
    **{"PanelGraph" + s: "CBF_PanelGraphGraph"
       for s in ("ChRef", "ChDir", "ChDif", "Norm", "Int", "Gf", "Temp", "Pp")},
    **{"DispRecordTime" + s: "CBF_DispRecordTime" for s in ("Days", "Hours", "Minutes", "Seconds")},
}
PANEL_CALLBACKS = {"SCALEAXISP": "CBF_ScaleAxisPanel"}
# Named controls that have no callback: plain indicators without a help text.
NO_CALLBACK = {
    "MAINP": {"Banner", "Logo", "DispLastTransfer"},
    "DATAP": {"DispTemp", "LedTrig", "DispComPort", "DispIpAddress", "DispValueState"},
    "TTP": {"TeachTable"},
    "INTERFACEP": {"DispInterfaceStatus"},
    "RECP": {"DispFrameCount", "DispID", "DispRecordTimeFrame"},
    "GRAPHP": {"DispGp" + s
               for s in ("ChRef", "ChDir", "ChDif", "Norm", "Int", "Gf", "Temp", "Pp")},
    "CALIBP1": {"DispCalibProgress"},
    "CALIBP2": {"DispGfRaw"},
    "CALIBP3": {"DispTransferProgress", "DispComparisonNotice"},
    "GFPANEL": {"DispID", "DispGFBigCaption"}, "VECPANEL": {"DispID", "DispVecBigCaption"},
    "MONITORP": {"DispID", "DispMonitorGf", "DispMonitorPP", "MonitorLegend", "MonitorParts",
                 "MonitorState", "DispMonitorStatus",
                 "MonitorLimits", "MonitorAlarm"},
    "CALIBHISTP": {"DispHistoryNote"},
}


def LoadKindNames(headers):
    """CtrlKind enumerator -> kind string of the file, from the comments of the enum."""
    enum = re.search(r"enum class CtrlKind \{(.*?)\};", headers, re.S)
    kinds = dict(re.findall(r"^\s*(\w+),\s*//\s*\"(\w+)\"", enum.group(1), re.M)) if enum else {}
    if not kinds:
        raise ValueError("no CtrlKind names found in the headers of ui")
    return kinds


def UiHeaders(root):
    """The headers of the UI layer, where the enum of control kinds lives."""
    return "\n".join(h.read_text() for h in sorted((root / "ui").glob("*.h")))


def LoadContracts(paneldefsH, paneldefsCpp, kindNames):
    """{constant: {"resource": n, "controls": {id: (name, kind)}}} from the panel definitions."""
    numbers = {}
    for ns, body in re.findall(r"namespace (\w+) \{((?:(?!namespace).)*?)\} // namespace \1",
                               paneldefsH, re.S):
        numbers[ns] = {k: int(v) for k, v in re.findall(r"constexpr int (\w+) = (\d+);", body)}
    tables = {}
    for table, body in re.findall(r"ControlContract (\w+)\[\] = \{(.*?)\};", paneldefsCpp, re.S):
        tables[table] = re.findall(r"\{(\w+)::(\w+), \"(\w+)\", CtrlKind::(\w+)\}", body)
    contracts = {}
    for ns, table in re.findall(r"RegisterPanelContract\((\w+)::Resource, (\w+)\)", paneldefsCpp):
        if ns not in numbers or table not in tables:
            raise ValueError(f"panel contract {ns}/{table} not found in the definitions")
        controls = {}
        for tns, const, name, kind in tables[table]:
            if tns != ns or const not in numbers[ns] or kind not in kindNames:
                raise ValueError(f"{ns}: contract entry {tns}::{const} ({kind}) is not defined")
            controls[numbers[ns][const]] = (name, kindNames[kind])
        contracts[ns] = {"resource": numbers[ns]["Resource"], "controls": controls}
    if not contracts:
        raise ValueError("no panel contracts found in paneldefs.cpp")
    return contracts


def Where(panel, control=None):
    p = panel.get("constant", f"resource {panel.get('resource')}")
    if control is None:
        return p
    return f"{p}/{control.get('name') or 'id ' + str(control.get('id'))}"


def CheckKeys(obj, allowed, where, errors):
    for key, value in obj.items():
        types = allowed.get(key)
        types = types if isinstance(types, tuple) else (types,)
        if key not in allowed:
            errors.append(f"{where}: unknown key '{key}'")
        elif isinstance(value, bool) and bool not in types:  # JSON true is no number
            errors.append(f"{where}: '{key}' must not be a boolean")
        elif not isinstance(value, types):
            errors.append(f"{where}: '{key}' has the wrong type")
    for key in obj:
        if key in ("color", "textColor", "background", "onColor", "offColor") \
                and isinstance(obj[key], str) and not COLOUR_RE.match(obj[key]):
            errors.append(f"{where}: '{key}' is not a colour: {obj[key]!r}")


def CheckControlValues(c, where, errors):
    """Value consistency of one control of a known kind."""
    kind = c["kind"]
    if c.get("mode", "normal") not in ("normal", "indicator", "hot"):
        errors.append(f"{where}: unknown mode {c['mode']!r}")
    if kind in NUMERIC_KINDS:
        data = c.get("data", "double")
        if data not in DATA_TYPES:
            errors.append(f"{where}: unknown data type {data!r}")
            return
        lo, hi = c.get("min"), c.get("max")
        if lo is not None and hi is not None and lo > hi:
            errors.append(f"{where}: min {lo} above max {hi}")
        dlo, dhi = DATA_TYPES[data]
        for key in ("min", "max", "default"):
            v = c.get(key)
            if v is not None and dlo is not None and not (dlo <= v <= dhi and v == int(v)):
                errors.append(f"{where}: {key} {v} does not fit data type {data}")
        d = c.get("default")
        if d is not None and lo is not None and hi is not None and not lo <= d <= hi:
            errors.append(f"{where}: default {d} outside {lo}..{hi}")
    elif kind == "ring":
        items = c.get("items", [])
        if not items or not all(isinstance(i, dict) and set(i) == {"label", "value"}
                                and isinstance(i["value"], int) for i in items):
            errors.append(f"{where}: ring items must be {{label, value}} with integer values")
            return
        values = [i["value"] for i in items]
        if len(set(values)) != len(values):
            errors.append(f"{where}: ring values repeat")
        if c.get("default", values[0]) not in values:
            errors.append(f"{where}: default {c['default']} is not a ring value")
    elif kind in ("toggle", "checkbox", "led") and c.get("default", 0) not in (0, 1):
        errors.append(f"{where}: default must be 0 or 1")
    elif kind in ("string", "textdisplay", "textbox"):
        if "maxLength" in c and (c["maxLength"] < 1 or len(c.get("default", "")) > c["maxLength"]):
            errors.append(f"{where}: maxLength below 1 or below the default text")
    elif kind == "table":
        CheckTable(c, where, errors)
    elif kind == "textmsg" and c.get("align", "left") not in ("left", "center", "right"):
        errors.append(f"{where}: align must be left, center or right")
    elif kind == "stripchart":
        traces = c.get("traces", [])
        if not traces or not all(isinstance(t, dict) and COLOUR_RE.match(str(t.get("color")))
                                 and set(t) <= {"color", "label", "dashed", "emptyAtZero",
                                                "marks"}
                                 for t in traces):
            errors.append(f"{where}: strip chart needs traces with colours (and only the "
                          "keys color, label, dashed, emptyAtZero, marks)")
        if c.get("pointsPerScreen", 2) < 2:
            errors.append(f"{where}: pointsPerScreen below 2")
    elif kind == "graph":
        if not all(isinstance(e, dict) and set(e) == {"color", "label"}
                   and COLOUR_RE.match(str(e["color"])) for e in c.get("legend", [])):
            errors.append(f"{where}: legend entries need a colour and a label, nothing else")
        if c.get("yMinSpan", 0) < 0:
            errors.append(f"{where}: yMinSpan below 0")
    if kind in ("stripchart", "graph"):
        for axis in ("x", "y"):
            lo, hi = c.get(axis + "Min"), c.get(axis + "Max")
            if lo is not None and hi is not None and lo >= hi:
                errors.append(f"{where}: {axis}Min {lo} not below {axis}Max {hi}")


def CheckTable(c, where, errors):
    rows, cols = c.get("rows", 0), c.get("columns", 0)
    if rows < 1 or cols < 1:
        errors.append(f"{where}: table needs rows and columns")
        return
    if len(c.get("columnLabels", [""] * cols)) != cols:
        errors.append(f"{where}: {cols} columns but {len(c['columnLabels'])} column labels")
    rl = c.get("rowLabels", "index0")
    if (isinstance(rl, str) and rl != "index0") or (isinstance(rl, list) and len(rl) != rows):
        errors.append(f"{where}: row labels do not match {rows} rows")
    lo, hi = c.get("min"), c.get("max")
    cells = c.get("cells", {"default": 0})
    values = []
    if set(cells) == {"default"}:
        values = [cells["default"]]
    elif set(cells) == {"rows"} and isinstance(cells["rows"], list) and len(cells["rows"]) == rows \
            and all(isinstance(r, list) and len(r) == cols for r in cells["rows"]):
        values = [v for r in cells["rows"] for v in r]
    else:
        errors.append(f"{where}: cells must be {{default}} or {rows} rows of {cols} values")
    for v in values:
        if not isinstance(v, NUM) or isinstance(v, bool) or \
                (lo is not None and v < lo) or (hi is not None and v > hi):
            errors.append(f"{where}: start cell {v!r} outside {lo}..{hi}")
            break


def CheckSchema(doc):
    """Keys, types and value consistency of the whole file."""
    errors = []
    if not isinstance(doc, dict) or doc.get("format") != "pelko-panels" or doc.get("version") != 1:
        return ["file: not a pelko-panels file of version 1"]
    if set(doc) != {"format", "version", "panels"} or not isinstance(doc["panels"], list):
        return ["file: top level must hold exactly format, version and panels"]
    resources = set()
    for p in doc["panels"]:
        if not isinstance(p, dict):
            errors.append("file: a panel is not an object")
            continue
        CheckKeys(p, PANEL_KEYS, Where(p), errors)
        for key in ("resource", "constant", "width", "height", "controls"):
            if key not in p:
                errors.append(f"{Where(p)}: missing '{key}'")
        if p.get("resource") in resources:
            errors.append(f"{Where(p)}: duplicate resource {p['resource']}")
        resources.add(p.get("resource"))
        ids, names = set(), set()
        for c in p.get("controls", []):
            if not isinstance(c, dict):
                errors.append(f"{Where(p)}: a control is not an object")
                continue
            where = Where(p, c)
            kind = c.get("kind")
            if kind not in KIND_KEYS:
                errors.append(f"{where}: unknown kind {kind!r}")
                continue
            CheckKeys(c, COMMON_KEYS | KIND_KEYS[kind], where, errors)
            missing = [k for k in ("id", "top", "left", "width", "height") if k not in c]
            if missing:
                errors.append(f"{where}: missing {', '.join(missing)}")
                continue
            if c["id"] < 1 or c["id"] in ids:
                errors.append(f"{where}: duplicate or invalid id {c['id']}")
            ids.add(c["id"])
            if c.get("name"):
                if c["name"] in names:
                    errors.append(f"{where}: duplicate name")
                names.add(c["name"])
            if c["width"] < 1 or c["height"] < 1:
                errors.append(f"{where}: empty rectangle")
            CheckControlValues(c, where, errors)
    return errors


def CheckContracts(doc, contracts):
    """Every panel and control the program expects, with its number, name and kind."""
    errors = []
    panels = {p.get("constant"): p for p in doc["panels"]}
    for const, contract in contracts.items():
        p = panels.get(const)
        if p is None:
            errors.append(f"{const}: panel missing")
            continue
        if p.get("resource") != contract["resource"]:
            errors.append(f"{const}: resource {p.get('resource')}, expected {contract['resource']}")
        byId = {c.get("id"): c for c in p["controls"]}
        for cid, (name, kind) in contract["controls"].items():
            c = byId.get(cid)
            if c is None:
                errors.append(f"{const}/{name}: control {cid} missing")
            elif c.get("name") != name or c.get("kind") != kind:
                errors.append(f"{const}/{name}: control {cid} is {c.get('name')!r} "
                              f"({c.get('kind')}), expected {name!r} ({kind})")
        known = {n for n, _ in contract["controls"].values()}
        for c in p["controls"]:
            if c.get("name") and c["name"] not in known:
                errors.append(f"{Where(p, c)}: named control unknown to the program")
    for const in panels:
        if const not in contracts:
            errors.append(f"{const}: panel unknown to the program")
    return errors


def CheckCallbacks(doc):
    errors = []
    for p in doc["panels"]:
        const = p.get("constant")
        want = PANEL_CALLBACKS.get(const, f"CBF_{const}")
        if p.get("callback") != want:
            errors.append(f"{const}: panel callback {p.get('callback')!r}, expected {want!r}")
        for c in p["controls"]:
            name = c.get("name")
            if not name or name in NO_CALLBACK.get(const, set()):
                want = None
            else:
                want = SHARED_CALLBACKS.get(name, f"CBF_{name}")
            if c.get("callback") != want:
                errors.append(f"{Where(p, c)}: callback {c.get('callback')!r}, expected {want!r}")
    return errors


def LabelOutside(c):
    """True when the control's label is drawn in a line above its rectangle."""
    return c["kind"] in LABEL_ABOVE and bool(c.get("label")) and c["height"] <= SHORT_MAX


def Footprint(c):
    """(top, left, bottom, right) of the control with a label line drawn above it."""
    top, left = c["top"], c["left"]
    if LabelOutside(c):
        top -= LABEL_BAND
    return top, left, c["top"] + c["height"], left + c["width"]


def Inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] \
        and inner[3] <= outer[3]


def Overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def CheckGeometry(doc):
    """Controls inside their panels, no unintended overlaps, child panels fitting their slots."""
    errors = []
    for p in doc["panels"]:
        const = p.get("constant")
        box = (0, 0, p["height"], p["width"])
        controls = p["controls"]
        for c in controls:
            if not Inside(Footprint(c), box):
                errors.append(f"{Where(p, c)}: lies outside the panel (label included)")
            if c["kind"] in LABEL_ABOVE and c.get("label") and \
                    SHORT_MAX < c["height"] < TALL_MIN:
                errors.append(f"{Where(p, c)}: height {c['height']} puts the label above or "
                              f"inside by the font; use at most {SHORT_MAX} or at least "
                              f"{TALL_MIN}")
        groups = EXCLUSIVE.get(const, [])
        for g in groups:
            shown = [c["name"] for c in controls if c.get("name") in g and c.get("visible", True)]
            if len(shown) > 1:
                errors.append(f"{const}: {', '.join(sorted(shown))} share a place but show "
                              "together at start")
        for i, a in enumerate(controls):
            for b in controls[i + 1:]:
                fa, fb = Footprint(a), Footprint(b)
                if not Overlap(fa, fb):
                    continue
                if a["kind"] == "decoration" and Inside(fb, fa):
                    continue  # a frame listed first lies behind what it holds
                if b["kind"] == "decoration" and Inside(fa, fb):
                    errors.append(f"{const}: {Where(p, b)} is listed after {Where(p, a)} "
                                  "and would cover it")
                    continue
                if any(a.get("name") in g and b.get("name") in g for g in groups):
                    continue
                errors.append(f"{const}: {Where(p, a)} overlaps {Where(p, b)}")
    errors += CheckSlots({p.get("constant"): p for p in doc["panels"]})
    return errors


def CheckSlots(panels):
    errors = []
    main = panels.get(MAIN)
    if main is None:
        return errors
    slots = []
    for (top, left), members in (LEFT_SLOT, RIGHT_SLOT):
        sizes = {(panels[m]["width"], panels[m]["height"]) for m in members if m in panels}
        if len(sizes) > 1:
            errors.append(f"slot at {top},{left}: panels differ in size: {sorted(sizes)}")
        for w, h in sizes:
            slot = (top, left, top + h, left + w)
            slots.append(slot)
            if not Inside(slot, (0, 0, main["height"], main["width"])):
                errors.append(f"slot at {top},{left}: {w}x{h} leaves the main panel")
            for c in main["controls"]:
                if Overlap(slot, Footprint(c)):
                    errors.append(f"slot at {top},{left}: covers {Where(main, c)}")
    if len(slots) == 2 and Overlap(*slots):
        errors.append("the left and right slots overlap")
    return errors


def Items(*pairs):
    return [{"label": label, "value": value} for label, value in pairs]


# What the code and the sensor rely on, control by control.
RULES = {
    ("PARAP", "EditPmode"): {"items": Items(("STAT", 0), ("DYN", 1))},
    ("PARAP", "Evalmode"): {"items": Items(("NORM/INT", 0), ("GF", 1))},
    ("PARAP", "EditDigitalOutmode"): {
        "items": Items(("BINARY", 1), ("DIRECT LO", 2), ("DIRECT HI", 3))},
    # the program removes and re-inserts EXT1..EXT4 at list positions 2..5
    ("PARAP", "EditTrigger"): {"items": Items(("CONT", 0), ("SELF", 1), ("EXT1", 2), ("EXT2", 3),
                                              ("EXT3", 4), ("EXT4", 5))},
    ("PARAP", "ExternTeach"): {"items": Items(("OFF", 0), ("ON", 1))},
    ("PARAP", "EditBias"): {"items": Items(("OFF", 0), ("OCAL", 1), ("FCAL", 2))},
    ("PARAP", "SlidePower"): {"range": (0, 1000)},
    ("PARAP", "EditMaxNo"): {"range": (0, 31)},
    ("PARAP", "ProfileBeg"): {"range": (0, 100)},
    ("PARAP", "ProfileEnd"): {"range": (0, 100)},
    ("PARAP", "EditAverage"): {"accepts": (4096, 32768)},  # written by the reference calibration
    ("TTP", "EditNo"): {"range": (0, 30)},
    ("TTP", "TeachTable"): {"shape": (31, 4), "precision": 0, "accepts": (0, 65535),
                            "columnLabels": ["NORM", "N TOL", "INT", "I TOL"],
                            "rowLabels": "index0", "cells": {"default": 0}},
    ("DATAP", "SelectSource"): {"items": Items(("NORM", 0), ("INT", 1), ("GF", 2), ("RAW", 3))},
    ("DATAP", "GraphNorm"): {"traces": 3, "points": 101, "y": (0, 1000)},
    ("DATAP", "GraphInt"): {"traces": 3, "points": 101, "y": (0, 4096)},
    ("DATAP", "GraphGF"): {"traces": 3, "points": 101, "y": (0, 200)},
    ("DATAP", "GraphRaw1"): {"traces": 3, "points": 101, "y": (0, 4096)},
    ("DATAP", "GraphProfile"): {"traces": 1, "points": 151, "y": (0, 200), "visible": False},
    ("DATAP", "BarChRef"): {"range": (0, 4095)},
    ("DATAP", "BarChDir"): {"range": (0, 4095)},
    ("DATAP", "BarChDif"): {"range": (0, 4095)},
    ("DATAP", "DispGF"): {"precision": 1},
    ("DATAP", "DispPP"): {"precision": 1},
    ("INTERFACEP", "EditCommunicationProtocol"): {"items": Items(("RS232", 0), ("TCP/IP", 1))},
    ("INTERFACEP", "EditSelectBaudrate"): {
        "items": Items(("9600", 0), ("19200", 1), ("38400", 2), ("57600", 3), ("115200", 4)),
        "default": 1},
    # both settings files hold at most 99 characters of these texts
    ("INTERFACEP", "StringIpAdress"): {"maxLength": 99},
    ("INTERFACEP", "StringPortNumber"): {"maxLength": 99},
    ("INTERFACEP", "EditID"): {"maxLength": 99},
    ("RECP", "EditSelectDataRec"): {"values": [0, 1, 2, 3]},
    # PP, which every record line holds, follows the seven signals of the graph panel
    ("GRAPHP", "EditSignal"): {"items": Items(("CH_REF", 0), ("CH_DIR", 1), ("CH_DIF", 2),
                                              ("NORM", 3), ("INT", 4), ("GF", 5), ("TEMP", 6),
                                              ("PP", 7))},
    ("CALIBP1", "SlideRefPower"): {"range": (0, 1000)},
    ("CALIBP2", "GridMeasuredValues"): {
        "shape": (50, 2), "precision": 1, "accepts": (-1, 0.0, 2000.0, 3276.7),
        "cells": {"rows": [[0.0, 0.0]] + [[-1, -1]] * 48 + [[2000.0, 2000.0]]}},
    **{("SCALEAXISP", n): {"accepts": (0.0, 2100.0, 2200.0)}
       for n in ("ScaleYMax", "ScaleYMin", "ScaleXMax", "ScaleXMin")},
    ("MONITORP", "EditTrendValues"): {"range": (2, 1000)},
    ("PASSWORDP", "StringEnterPW"): {"maxLength": 20},
    ("MAINP", "ButtonSend"): {"shortcut": "F9"},
    ("MAINP", "ButtonGet"): {"shortcut": "F10"},
    ("MAINP", "ButtonGo"): {"shortcut": "F11"},
    ("MAINP", "ButtonStop"): {"shortcut": "F12"},
    # start-up writes the title and contact lines into the header strip at run time
    ("MAINP", "Banner"): {"at": (0, 0)},
    ("MAINP", "Logo"): {"at": (6, 325)},
    **{("MAINP", n): {"within": (63, 8, 115, 280)}
       for n in ("ButtonConnect", "ButtonPara", "ButtonTeachTable", "ButtonCalibrate",
                 "ButtonRecorder", "ButtonMonitor")},
    ("MAINP", "SelectRAM"): {"default": 1},
    ("MAINP", "SelectEEPROM"): {"default": 0},
    ("MAINP", "SelectFILE"): {"default": 0},
}


def CheckRule(c, rule, where):
    errors = []
    if "items" in rule and c.get("items") != rule["items"]:
        errors.append(f"{where}: ring items {c.get('items')}, expected {rule['items']}")
    if "values" in rule and [i.get("value") for i in c.get("items", [])] != rule["values"]:
        errors.append(f"{where}: ring values must be {rule['values']}")
    if "default" in rule and c.get("default") != rule["default"]:
        errors.append(f"{where}: default {c.get('default')}, expected {rule['default']}")
    if "range" in rule and (c.get("min"), c.get("max")) != rule["range"]:
        errors.append(f"{where}: range {c.get('min')}..{c.get('max')}, expected "
                      f"{rule['range'][0]}..{rule['range'][1]}")
    for v in rule.get("accepts", ()):
        if not (c.get("min", v) <= v <= c.get("max", v)):
            errors.append(f"{where}: range {c.get('min')}..{c.get('max')} refuses {v}")
    for key, rkey in (("maxLength", "maxLength"), ("precision", "precision"),
                      ("shortcut", "shortcut"), ("pointsPerScreen", "points"),
                      ("columnLabels", "columnLabels"), ("rowLabels", "rowLabels"),
                      ("cells", "cells"), ("visible", "visible")):
        if rkey in rule and c.get(key, True if key == "visible" else None) != rule[rkey]:
            errors.append(f"{where}: {key} {c.get(key)!r}, expected {rule[rkey]!r}")
    if "shape" in rule and (c.get("rows"), c.get("columns")) != rule["shape"]:
        errors.append(f"{where}: table is {c.get('rows')}x{c.get('columns')}, "
                      f"expected {rule['shape'][0]}x{rule['shape'][1]}")
    if "traces" in rule and len(c.get("traces", [])) != rule["traces"]:
        errors.append(f"{where}: {len(c.get('traces', []))} traces, expected {rule['traces']}")
    if "at" in rule and (c["top"], c["left"]) != rule["at"]:
        errors.append(f"{where}: at {c['top']},{c['left']}, expected {rule['at']}")
    if "within" in rule:
        top, left, bottom, right = rule["within"]
        box = (c["top"], c["left"], c["top"] + c["height"], c["left"] + c["width"])
        if not Inside(box, (top, left, bottom, right)):
            errors.append(f"{where}: must lie within top {top}..{bottom}, left {left}..{right}")
    if "y" in rule and (c.get("yMin"), c.get("yMax")) != rule["y"]:
        errors.append(f"{where}: Y range {c.get('yMin')}..{c.get('yMax')}, expected {rule['y']}")
    return errors


def CheckContent(doc):
    """Ranges, ring values and start contents the code and the sensor rely on."""
    errors = []
    byName = {(p.get("constant"), c.get("name")): c for p in doc["panels"]
              for c in p["controls"] if c.get("name")}
    for (const, name), rule in RULES.items():
        c = byName.get((const, name))
        if c is not None:
            errors += CheckRule(c, rule, f"{const}/{name}")
    # parameters are unsigned 16-bit words on the link and in the parameter file
    for (const, name), c in byName.items():
        if const == "PARAP" and c["kind"] in NUMERIC_KINDS and c.get("data") != "u16":
            errors.append(f"{const}/{name}: a sensor parameter must hold u16 data")
    # the header strip is the start-up code's: only the logo may lie on it
    main = next((p for p in doc["panels"] if p.get("constant") == MAIN), None)
    banner = byName.get((MAIN, "Banner"))
    if main and banner:
        if banner["width"] != main["width"]:
            errors.append(f"{MAIN}/Banner: the header strip must span the panel's width")
        strip = Footprint(banner)
        for c in main["controls"]:
            if c is not banner and c.get("name") != "Logo" and Overlap(Footprint(c), strip):
                errors.append(f"{Where(main, c)}: lies on the header strip")
    # the record time is interval x count seconds in a signed 32-bit product
    interval, count = byName.get(("RECP", "EditInterval")), byName.get(("RECP", "EditRecVal"))
    if interval and count:
        if interval.get("min", -1) < 0 or count.get("min", 0) < 1:
            errors.append("RECP: the interval must start at 0 and the count at 1 or more")
        if interval.get("max", 2**31) * count.get("max", 2**31) > 2**31 - 1:
            errors.append("RECP: largest interval x count exceeds a signed 32-bit value")
    # Signal traces (and marks) must be told apart. Dashed lines come in sets: a labelled one
    # (the band, the control limits) and the unlabelled ones after it, all in one colour of
    # their own, unlike every other set and every signal.
    for (const, name), c in byName.items():
        if c["kind"] != "stripchart":
            continue
        signal = [t.get("color", "").upper() for t in c.get("traces", []) if not t.get("dashed")]
        sets = []
        for t in c.get("traces", []):
            if t.get("dashed"):
                if t.get("label") or not sets:
                    sets.append(set())
                sets[-1].add(t.get("color", "").upper())
        lines = [next(iter(s)) for s in sets if len(s) == 1]
        if len(set(signal)) != len(signal) or len(lines) != len(sets) or \
                len(set(lines)) != len(lines) or set(lines) & set(signal):
            errors.append(f"{const}/{name}: trace colours not distinct from each other or the band")
    return errors


def CheckFile(doc, contracts):
    errors = CheckSchema(doc)
    if errors:
        return errors  # the later checks assume well-formed controls
    return CheckContracts(doc, contracts) + CheckCallbacks(doc) + CheckGeometry(doc) + \
        CheckContent(doc)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = Path(__file__).resolve().parent.parent
    parser.add_argument("--root", type=Path, default=root, help="repository root")
    parser.add_argument("--file", type=Path, help="panel file (default: app/PelkoV47.uir)")
    args = parser.parse_args(argv)
    panelFile = args.file or args.root / "app" / "PelkoV47.uir"
    try:
        kinds = LoadKindNames(UiHeaders(args.root))
        contracts = LoadContracts((args.root / "program/paneldefs.h").read_text(),
                                  (args.root / "program/paneldefs.cpp").read_text(), kinds)
        doc = json.loads(panelFile.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:  # JSONDecodeError is a ValueError
        print(f"{panelFile}: {e}", file=sys.stderr)
        return 1
    errors = CheckFile(doc, contracts)
    for e in errors:
        print(e, file=sys.stderr)
    if not errors:
        nControls = sum(len(p["controls"]) for p in doc["panels"])
        print(f"{panelFile}: {len(doc['panels'])} panels, {nControls} controls, all checks pass")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
