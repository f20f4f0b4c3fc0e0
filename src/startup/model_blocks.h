#pragma once
// The data sets' memory, taken from the platform's large blocks.

namespace tarvik {

// From here on, every data set takes its blocks from the platform, and its row arrays from a
// heap, both backed by large pages where the system allows: a large front end then loads in
// much less time. Called first thing in a program's main, before it starts any thread.
void UseLargeBlocksForModels();

}  // namespace tarvik
