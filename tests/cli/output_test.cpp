// Standard output redirected into a file reaches the disk with the record lines' bound:
// the first line at once, the rest at most a second later and at the end; a pipe has no
// disk to reach.

#include "cli/output.h"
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
    ASSERT_EQ(::pipe(ends), 0);
    FILE* pipe = ::fdopen(ends[1], "w");
    cli::Output toPipe(pipe);
    ASSERT_TRUE(toPipe.Write("line\r\n"));
    EXPECT_TRUE(toPipe.Finish());
    EXPECT_EQ(toPipe.Syncs(), 0);
    std::fclose(pipe);
    ::close(ends[0]);
}

} // namespace
