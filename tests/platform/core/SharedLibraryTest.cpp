#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ct {
namespace {

// A library that is missing, or lacks a function, is an error naming the file and what is wrong;
// a later name in the list is a fallback.
TEST(SharedLibraryTest, LoadsTheFirstFileThatLoadsAndNamesWhatIsMissing) {
    Result<SharedLibrary> none = SharedLibrary::open({"libct-not-installed.so.4", "libct-nor-this.so"}, "web");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message.rfind("the web library (libct-not-installed.so.4) could not be loaded: ", 0), 0u)
        << none.error().message;

    Result<SharedLibrary> math = SharedLibrary::open({"libct-not-installed.so.4", "libm.so.6"}, "maths");
    ASSERT_TRUE(math) << math.error().message;
    double (*cosine)(double) = nullptr;
    math->bind("cos", cosine);
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(math->done());

    void (*absent)() = nullptr;
    double (*sine)(double) = nullptr;
    math->bind("curl_easy_init", absent);
    math->bind("sin", sine); // after a missing name, nothing more binds
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(sine, nullptr);
    ASSERT_FALSE(math->done());
    EXPECT_EQ(math->done().error().message, "the maths library (libm.so.6) is too old: it has no curl_easy_init");
}

} // namespace
} // namespace ct
