// The events' stream never waits for its reader: a FIFO nobody reads takes what fits in its
// buffer and the rest is dropped, said once, without slowing the writer; a file gets every line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include "session/EventStream.h"

namespace tc {
namespace {

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/events.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

TEST(EventStream, AFifoNobodyReadsNeverStallsTheWriter) {
    const std::string fifo = freshFolder() + "/events";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> said;
    EventStream s(fifo, [&](std::string_view l) { said.emplace_back(l); });
    ASSERT_TRUE(s.open());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) s.pause(i);  // about 500 kB, far more than a pipe holds
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
    EXPECT_GT(s.dropped(), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "tumblecrag: the events' reader is not keeping up: lines are dropped");
}

TEST(EventStream, AFileGetsEveryLineWholeAndABadPathIsSaid) {
    const std::string folder = freshFolder();
    {
        EventStream s(folder + "/events.json", {});
        for (int i = 0; i < 3; ++i) s.pause(i);
        s.reset(7);
        EXPECT_EQ(s.dropped(), 0);
    }
    std::ifstream f(folder + "/events.json");
    const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text,
              "{\"event\":\"pause\",\"tick\":0}\n{\"event\":\"pause\",\"tick\":1}\n{\"event\":\"pause\",\"tick\":2}\n"
              "{\"event\":\"reset\",\"tick\":7}\n");
    std::vector<std::string> said;
    EventStream bad(folder + "/no/such/folder/events", [&](std::string_view l) { said.emplace_back(l); });
    EXPECT_FALSE(bad.open());
    bad.pause(1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("cannot write the events to " + folder + "/no/such/folder/events"), std::string::npos);
}

}  // namespace
}  // namespace tc
