// Must not link: the data model takes its memory through the block source it is handed, and
// the dataset library does not link the platform's backend. IncludeRules.TheDataModel-
// DoesNotLinkThePlatformBackend links this with the dataset library alone and expects the
// linker not to find the backend's function.
#include <cstddef>

namespace tarvik {
char* AllocateLargeBlock(std::size_t size);
}

int main() { return tarvik::AllocateLargeBlock(1) != nullptr; }
