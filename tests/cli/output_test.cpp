// Standard output redirected into a file reaches the disk with the record lines' bound:
// the first line at once, the rest at most a second later and at the end; a pipe has no
// disk to reach. A pipe whose reader has gone is seen without a write, and a write into it
// fails with the system's reason.

#include "cli/output.h"
#include "cli/stdstreams.h"
#include "tests/pipeends.h"
#include "ui/eventwait.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

TEST(OutputSync, AFileIsSyncedAtMostASecondAfterAWriteAndAPipeNever) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    FILE* stream = ::fdopen(::dup(file.handle()), "w");
    ASSERT_NE(stream, nullptr);
    {
        cli::Output out(stream);
        ASSERT_TRUE(out.Write("DATE\tTIME\t\r\n"));
        EXPECT_EQ(out.Syncs(), 1);
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(out.Write("line\r\n"));
        }
        EXPECT_TRUE(ui::WaitUntil([&] { return out.Syncs() >= 2; }, 10.0))
            << "the last lines wait for the next write";
        EXPECT_TRUE(out.Finish()) << out.Error().toStdString();
    }
    std::fclose(stream);

    int ends[2];
    ASSERT_TRUE(testfs::MakePipe(ends));
    FILE* pipe = ::fdopen(ends[1], "w");
    cli::Output toPipe(pipe);
    ASSERT_TRUE(toPipe.Write("line\r\n"));
    EXPECT_TRUE(toPipe.Finish());
    EXPECT_EQ(toPipe.Syncs(), 0);
    std::fclose(pipe);
    ::close(ends[0]);
}

TEST(OutputReader, AReaderThatHasGoneIsSeenAndAWriteSaysWhy) {
    cli::PrepareStandardStreams(); // a write into the pipe must not end the test
    int ends[2];
    ASSERT_TRUE(testfs::MakePipe(ends));
    FILE* pipe = ::fdopen(ends[1], "w");
    ASSERT_NE(pipe, nullptr);
    {
        cli::Output out(pipe);
        ASSERT_TRUE(out.Write("line\r\n"));
        EXPECT_FALSE(out.ReaderGone()) << "the reader is still there";
        ::close(ends[0]);
        EXPECT_TRUE(out.ReaderGone());
        EXPECT_FALSE(out.Write("line\r\n"));
        EXPECT_EQ(out.Error(), QStringLiteral("standard output cannot be written: Broken pipe"));
    }
    cli::Output again(pipe);
    EXPECT_FALSE(again.Write("line\r\n")) << "no reader: nothing is taken for written";
    EXPECT_TRUE(again.Error().endsWith(QLatin1String("Broken pipe"))) << again.Error().toStdString();
    std::fclose(pipe);
}

} // namespace
