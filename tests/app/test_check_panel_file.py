#!/usr/bin/env python3
"""Tests of scripts/check-panel-file.py: each fault planted in a copy of the real panel file
must be reported, and the definitions parser must read what the program registers."""

import copy
import importlib.util
import json
import sys
import unittest
from pathlib import Path

ROOT = Path(sys.argv.pop(1)) if len(sys.argv) > 1 and Path(sys.argv[1]).is_dir() else \
    Path(__file__).resolve().parents[2]
_spec = importlib.util.spec_from_file_location("checker", ROOT / "scripts/check-panel-file.py")
checker = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(checker)

KINDS = checker.LoadKindNames(checker.UiHeaders(ROOT))
CONTRACTS = checker.LoadContracts((ROOT / "program/paneldefs.h").read_text(),
                                  (ROOT / "program/paneldefs.cpp").read_text(), KINDS)
PANEL_FILE = json.loads((ROOT / "app/PelkoV47.uir").read_text(encoding="utf-8"))


def Panel(doc, const):
    return next(p for p in doc["panels"] if p["constant"] == const)


def Ctrl(doc, const, name):
    return next(c for c in Panel(doc, const)["controls"] if c.get("name") == name)


def Set(const, control, **values):
    def mutate(doc):
        Ctrl(doc, const, control).update(values)
    return mutate


def Drop(const, name, key):
    def mutate(doc):
        del Ctrl(doc, const, name)[key]
    return mutate


def RemoveControl(const, name):
    def mutate(doc):
        p = Panel(doc, const)
        p["controls"] = [c for c in p["controls"] if c.get("name") != name]
    return mutate


def MoveOnto(const, name, other):
    def mutate(doc):
        o = Ctrl(doc, const, other)
        Ctrl(doc, const, name).update(top=o["top"], left=o["left"])
    return mutate


def SetPanel(const, **values):
    def mutate(doc):
        Panel(doc, const).update(values)
    return mutate


def RemovePanel(const):
    def mutate(doc):
        doc["panels"] = [p for p in doc["panels"] if p["constant"] != const]
    return mutate


def SetTrigger(position, item):
    def mutate(doc):
        Ctrl(doc, "PARAP", "EditTrigger")["items"][position] = item
    return mutate


def SetGridCell(row, column, value):
    def mutate(doc):
        Ctrl(doc, "CALIBP2", "GridMeasuredValues")["cells"]["rows"][row][column] = value
    return mutate


# (fault planted, mutation, text the report must contain)
FAULTS = [
    ("contract control missing", RemoveControl("MAINP", "ButtonStop"), "MAINP/ButtonStop: control 10 missing"),
    ("control number swapped", Set("PARAP", "EditHold", id=40), "PARAP/EditHold: control 5 missing"),
    ("kind differs from the contract", Set("DATAP", "DispComPort", kind="numeric"), "expected 'DispComPort' (numdisplay)"),
    ("name differs from the contract", Set("TTP", "RadioInc", name="CheckInc"), "TTP/RadioInc: control 3 is 'CheckInc'"),
    ("duplicate id", Set("RECP", "DispID", id=19), "duplicate or invalid id 19"),
    ("panel missing", RemovePanel("MONITORP"), "MONITORP: panel missing"),
    ("wrong resource", SetPanel("VECPANEL", resource=17), "VECPANEL: resource 17, expected 15"),
    ("duplicate resource", SetPanel("VECPANEL", resource=5), "duplicate resource 5"),
    ("misspelt key", Set("DATAP", "DispPP", visibile=True), "unknown key 'visibile'"),
    ("unknown kind", Set("TTP", "EditNo", kind="spinbox"), "unknown kind 'spinbox'"),
    ("bad colour", Set("MAINP", "Banner", color="#0080F"), "is not a colour"),
    ("string where a number belongs", Set("MAINP", "ButtonGo", top="676"), "'top' has the wrong type"),
    ("boolean where a number belongs", Set("TTP", "EditNo", max=True), "'max' must not be a boolean"),
    ("default outside the range", Set("PARAP", "EditMaxNo", default=40), "default 40 outside 0..31"),
    ("min above max", Set("PARAP", "EditHold", min=10, max=5), "min 10 above max 5"),
    ("u16 value out of type", Set("PARAP", "AnaOutEnd", max=70000), "does not fit data type u16"),
    ("ring default not an item", Set("PARAP", "EditPmode", default=2), "default 2 is not a ring value"),
    ("ring values repeat", SetTrigger(5, {"label": "EXT4", "value": 4}), "ring values repeat"),
    ("trigger items reordered", SetTrigger(2, {"label": "EXT2", "value": 2}), "PARAP/EditTrigger: ring items"),
    ("baud rate default", Set("INTERFACEP", "EditSelectBaudrate", default=0), "default 0, expected 1"),
    ("No. range lets row 31 in", Set("TTP", "EditNo", max=31), "range 0..31, expected 0..30"),
    ("trend length 1", Set("MONITORP", "EditTrendValues", min=1), "range 1..1000, expected 2..1000"),
    ("average refuses 32768", Set("PARAP", "EditAverage", max=20000), "refuses 32768"),
    ("password longer than 20", Set("PASSWORDP", "StringEnterPW", maxLength=21), "maxLength 21"),
    ("address longer than the files hold", Set("INTERFACEP", "StringIpAdress", maxLength=255), "maxLength 255"),
    ("recorder product overflows", Set("RECP", "EditInterval", max=40000), "exceeds a signed 32-bit"),
    ("recorder count may be 0", Set("RECP", "EditRecVal", min=0), "count at 1 or more"),
    ("parameter as double", Set("PARAP", "EditIntlim", data="double"), "must hold u16 data"),
    ("teach table too small", Set("TTP", "TeachTable", rows=30), "table is 30x4, expected 31x4"),
    ("teach table refuses whole numbers", Set("TTP", "TeachTable", max=4095), "refuses 65535"),
    ("grid refuses -1", Set("CALIBP2", "GridMeasuredValues", min=0), "start cell -1 outside 0..3276.7"),
    ("grid refuses its largest reading", Set("CALIBP2", "GridMeasuredValues", max=2000.0), "refuses 3276.7"),
    ("grid anchor changed", SetGridCell(49, 0, 1999.0), "GridMeasuredValues: cells"),
    ("grid cell out of range", SetGridCell(3, 1, 5000.0), "start cell 5000.0 outside"),
    ("chart points per screen", Set("DATAP", "GraphGF", pointsPerScreen=100), "pointsPerScreen 100"),
    ("chart range", Set("DATAP", "GraphInt", yMax=4095), "Y range 0..4095"),
    ("profile chart shown at start", Set("DATAP", "GraphProfile", visible=True), "share a place but show together"),
    ("trace colour repeated", lambda d: Ctrl(d, "DATAP", "GraphRaw1")["traces"][2].update(color="#FF0000"), "trace colours"),
    ("control limits in the band's colour", lambda d: [t.update(color="#C2185B") for t in Ctrl(d, "MONITORP", "GraphMonitor")["traces"][4:6]], "trace colours"),
    ("control limits in the centre's colour", lambda d: [t.update(color="#1565C0") for t in Ctrl(d, "MONITORP", "GraphMonitor")["traces"][4:6]], "trace colours"),
    ("two colours in one set of lines", lambda d: Ctrl(d, "MONITORP", "GraphMonitor")["traces"][5].update(color="#000000"), "trace colours"),
    ("marks in the signal's colour", lambda d: Ctrl(d, "MONITORP", "GraphMonitor")["traces"][6].update(color="#00FF00"), "trace colours"),
    ("a trace key unknown", lambda d: Ctrl(d, "MONITORP", "GraphMonitor")["traces"][6].update(rings=True), "only the keys"),
    ("shortcut missing", Drop("MAINP", "ButtonStop", "shortcut"), "shortcut None, expected 'F12'"),
    ("callback misnamed", Set("DATAP", "GraphInt", callback="CBF_GraphInt"), "expected 'CBF_GraphNormInt'"),
    ("callback on a silent display", Set("DATAP", "DispTemp", callback="CBF_DispTemp"), "expected None"),
    ("callback missing", Drop("RECP", "ButtonSelRecFile", "callback"), "expected 'CBF_ButtonSelRecFile'"),
    ("panel callback misnamed", SetPanel("SCALEAXISP", callback="CBF_SCALEAXISP"), "expected 'CBF_ScaleAxisPanel'"),
    ("unknown named control", lambda d: Panel(d, "TTP")["controls"].append(
        {"id": 90, "name": "ButtonExtra", "kind": "command", "label": "X", "top": 1, "left": 1,
         "width": 5, "height": 5}), "ButtonExtra: named control unknown"),
    ("control outside its panel", Set("CALIBP1", "ButtonCalibToOtherSystem", left=200), "lies outside the panel"),
    ("label band outside its panel", Set("PARAP", "SlidePower", top=10), "overlaps"),
    ("label place left to the font", Set("DATAP", "DispNorm", height=34), "height 34 puts the label"),
    ("label line of a short entry outside", Set("TTP", "EditNo", top=470), "TTP/TeachTable overlaps TTP/EditNo"),
    ("controls overlap", MoveOnto("PARAP", "EditHold", "EditIntlim"), "PARAP/EditIntlim overlaps PARAP/EditHold"),
    ("control not inside its frame", Set("RECP", "DispRecordTimeDays", top=200), "overlaps"),
    ("frame listed after what it holds", lambda d: Panel(d, "RECP")["controls"].sort(
        key=lambda c: c.get("name") == "DispRecordTimeFrame"), "DispRecordTimeFrame is listed after"),
    ("caption on the header strip", lambda d: Panel(d, "MAINP")["controls"].append(
        {"id": 110, "kind": "textmsg", "label": "X", "top": 30, "left": 600, "width": 40,
         "height": 16}), "MAINP/id 110: lies on the header strip"),
    ("header strip narrower than the window", Set("MAINP", "Banner", width=1000), "must span the panel's width"),
    ("logo moved", Set("MAINP", "Logo", left=330), "MAINP/Logo: at 6,330, expected (6, 325)"),
    ("switch button below its band", Set("MAINP", "ButtonMonitor", top=95), "must lie within top 63..115"),
    ("slot panel of another size", SetPanel("TTP", height=540), "panels differ in size"),
    ("slot reaches the transfer row", lambda d: [Panel(d, c).update(height=620) for c in
        checker.RIGHT_SLOT[1]], "covers MAINP/ButtonGo"),
    ("switch button under the left slot", Set("MAINP", "ButtonRecorder", top=100), "covers MAINP/ButtonRecorder"),
]


class PlantedFaults(unittest.TestCase):
    def test_real_file_passes(self):
        self.assertEqual(checker.CheckFile(copy.deepcopy(PANEL_FILE), CONTRACTS), [])

    def test_each_planted_fault_is_reported(self):
        for what, mutate, expected in FAULTS:
            with self.subTest(what):
                doc = copy.deepcopy(PANEL_FILE)
                mutate(doc)
                report = "\n".join(checker.CheckFile(doc, CONTRACTS))
                self.assertIn(expected, report)

    def test_tall_control_holds_its_label_inside(self):
        # a tall display draws its label within its rectangle, so it may start at the top
        doc = copy.deepcopy(PANEL_FILE)
        Ctrl(doc, "GFPANEL", "DispGFBig").update(top=0)
        self.assertEqual(checker.CheckFile(doc, CONTRACTS), [])

    def test_malformed_top_level(self):
        cases = [({"format": "pelko-panels", "version": 2, "panels": []}, "version 1"),
                 ({"format": "pelko-panels", "version": 1, "panels": {}}, "exactly format"),
                 ([], "version 1")]
        for doc, expected in cases:
            with self.subTest(expected):
                self.assertIn(expected, "\n".join(checker.CheckFile(doc, CONTRACTS)))


HEADER = """
namespace uir {
// a panel
namespace ALPHA {
constexpr int Resource = 21;
constexpr int ButtonOne = 1;
constexpr int DispTwo = 7;
} // namespace ALPHA
namespace BETA {
constexpr int Resource = 3;
constexpr int Grid = 2;
} // namespace BETA
} // namespace uir
"""
SOURCE = """
constexpr ui::ControlContract kALPHA[] = {
    {ALPHA::ButtonOne, "ButtonOne", CtrlKind::Command},
    {ALPHA::DispTwo, "DispTwo", CtrlKind::NumDisplay},
};
constexpr ui::ControlContract kBETA[] = {
    {BETA::Grid, "Grid", CtrlKind::Table},
};
void RegisterPanelContracts() {
    ui::RegisterPanelContract(ALPHA::Resource, kALPHA);
    ui::RegisterPanelContract(BETA::Resource, kBETA);
}
"""


class Definitions(unittest.TestCase):
    def test_contracts_read_numbers_names_and_kinds(self):
        self.assertEqual(checker.LoadContracts(HEADER, SOURCE, KINDS), {
            "ALPHA": {"resource": 21, "controls": {1: ("ButtonOne", "command"),
                                                   7: ("DispTwo", "numdisplay")}},
            "BETA": {"resource": 3, "controls": {2: ("Grid", "table")}}})

    def test_kind_names_come_from_the_ui_layer(self):
        self.assertEqual(KINDS["TextMessage"], "textmsg")
        self.assertEqual(KINDS["StripChart"], "stripchart")

    def test_definition_faults_are_refused(self):
        cases = [("undefined control", SOURCE.replace("ALPHA::DispTwo,", "ALPHA::DispThree,")),
                 ("unknown kind", SOURCE.replace("CtrlKind::Table", "CtrlKind::Grid")),
                 ("table not defined", SOURCE.replace("kBETA);", "kGAMMA);")),
                 ("nothing registered", "")]
        for what, source in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError):
                    checker.LoadContracts(HEADER, source, KINDS)


if __name__ == "__main__":
    unittest.main()
