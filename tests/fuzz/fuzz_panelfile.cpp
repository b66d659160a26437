// The panel file: any text is taken as panels or refused with one line naming what is
// wrong, never both. Panels taken have resource numbers and constants used once, and
// within a panel control numbers and names (where given) used once; a shortcut key is what its text
// names.

#include "tests/fuzz/fuzzcheck.h"
#include "ui/paneldesc.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ui::PanelFileDesc desc;
    QString error;
    const bool ok = ui::ParsePanelFile(json, &desc, &error);
    FUZZ_CHECK(ok == error.isEmpty());
    FUZZ_CHECK(!error.contains(QLatin1Char('\n')));
    if (!ok) {
        return 0;
    }
    QSet<int> resources;
    QSet<QString> constants;
    for (const ui::PanelDesc& panel : desc.panels) {
        FUZZ_CHECK(!resources.contains(panel.resource));
        FUZZ_CHECK(!constants.contains(panel.constant));
        resources.insert(panel.resource);
        constants.insert(panel.constant);
        FUZZ_CHECK(desc.FindResource(panel.resource) == &panel);
        QSet<int> ids;
        QSet<QString> names;
        for (const ui::ControlDesc& control : panel.controls) {
            FUZZ_CHECK(control.id >= 1);
            FUZZ_CHECK(!ids.contains(control.id));
            FUZZ_CHECK(control.name.isEmpty() || !names.contains(control.name));
            ids.insert(control.id);
            names.insert(control.name);
            FUZZ_CHECK(panel.FindControl(control.id) == &control);
            FUZZ_CHECK(control.shortcutKey == ui::ParseShortcut(control.shortcut));
            const auto kind = ui::CtrlKindFromName(ui::CtrlKindName(control.kind));
            FUZZ_CHECK(kind && *kind == control.kind);
        }
    }
    return 0;
}
