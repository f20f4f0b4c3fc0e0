/*
 * Exercises the library loader against the real system loader: a name that does not exist, zlib as
 * one that does, and a refusal placed on a library already loaded. Loaded libraries stay in the
 * table for the whole process, so the tests compare object addresses and do not assume a first
 * load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/shared_library.h"
#include "util/errors.h"

namespace tarvik {
namespace {

// zlib is on every Linux system, and nothing of ours links it.
constexpr const char* kPresent = "libz.so.1";

// Returns the error's text, or "loaded" when nothing was thrown, so a test can compare either
// outcome as a string.
std::string LoadError(const std::string& name) {
  try {
    SharedLibrary::Load(name, "to test the loader");
  } catch (const LibraryLoadError& e) {
    EXPECT_EQ(e.Library(), name);
    return e.what();
  }
  return "loaded";
}

TEST(SharedLibraryTest, AMissingLibraryIsNamedWithWhatItIsForAndTheSystemsReason) {
  const std::string message = LoadError("libtarvik-no-such-library.so.7");
  EXPECT_EQ(message,
            "the system library \"libtarvik-no-such-library.so.7\", needed to test the loader, could not be loaded "
            "(libtarvik-no-such-library.so.7: cannot open shared object file: No such file or directory); install "
            "it with the system's package manager");
  // A failed load is no reason to stop trying: the next call asks the system again.
  EXPECT_EQ(LoadError("libtarvik-no-such-library.so.7"), message);
}

TEST(SharedLibraryTest, LoadsOnceAndFindsItsFunctions) {
  const SharedLibrary& zlib = SharedLibrary::Load(kPresent, "to test the loader");
  // The second purpose has no effect on the stored library: the message checked below still says
  // "to test the loader".
  EXPECT_EQ(&SharedLibrary::Load(kPresent, "again"), &zlib);
  const auto version = zlib.Function<const char* (*)()>("zlibVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
  try {
    zlib.Function<void (*)()>("tarvik_no_such_function");
    FAIL();
  } catch (const LibraryLoadError& e) {
    EXPECT_EQ(e.Library(), kPresent);
    const std::string message = e.what();
    // rfind with start position 0 matches only at the beginning, making this a prefix test; the
    // system's own reason follows the parenthesis and is left unchecked.
    EXPECT_EQ(message.rfind("the system library \"libz.so.1\", needed to test the loader, has no function "
                            "tarvik_no_such_function (",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("); it may be older than this program needs"), std::string::npos) << message;
  }
}

TEST(SharedLibraryTest, ARefusalForTestsFailsEvenALoadedLibraryAndEndsWithItsScope) {
  const SharedLibrary& zlib = SharedLibrary::Load(kPresent, "to test the loader");
  {
    RefuseLibraryForTesting refuse(kPresent);
    EXPECT_NE(LoadError(kPresent).find("could not be loaded"), std::string::npos);
  }
  // The same address shows that the refusal left the table entry in place.
  EXPECT_EQ(&SharedLibrary::Load(kPresent, "to test the loader"), &zlib);
}

}  // namespace
}  // namespace tarvik
