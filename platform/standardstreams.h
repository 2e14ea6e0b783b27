#pragma once

// Standard input, output and error as the program was started with them. A
// descriptor the shell closed (">&-") is held by a placeholder of the
// program's own from the start, so that no file the program opens later
// takes its number: a log named /dev/stdout would otherwise be written into
// whatever file got descriptor 1.
namespace StandardStreams {

// Puts a placeholder on each of descriptors 0, 1 and 2 that is closed.
// Called first thing in main, before anything is opened.
void holdClosedDescriptors();

// Whether the descriptor (0, 1 or 2) was closed when the program started:
// it holds the placeholder, and whatever is written to it is lost.
bool wasClosed(int fd);

} // namespace StandardStreams
