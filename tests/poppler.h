#pragma once

// Tests that read a PDF back with Debian's poppler-utils (pdftotext, pdftoppm, pdfinfo)
// run where those are: the Linux run. Under Wine there is no poppler, and such a test says
// so by skipping; on Linux a missing tool fails the test (scripts/install-deps.sh installs
// poppler-utils).

#include <QtGlobal>

#include <gtest/gtest.h>

#ifdef Q_OS_WIN
#define PELKO_SKIP_WITHOUT_POPPLER() \
    GTEST_SKIP() << "read back with poppler-utils, a Linux package: in the Linux run"
#else
#define PELKO_SKIP_WITHOUT_POPPLER() (void)0
#endif
