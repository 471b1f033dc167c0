#pragma once
// Pictures in docs/ that tests draw through the service: the test compares
// its drawing with the committed file exactly. With VELMOR_WRITE_DOCS=1 set
// it writes the file anew instead; on a difference the drawing is written
// beside the test run as NAME.actual.png. A missing file is a failure.

#include <gtest/gtest.h>

#include <string>

#include "platform/Vga.h"

namespace velmor::test {

// `name` is the file in docs/ ("pixels.png"); `testProgram` names the test
// program to run with VELMOR_WRITE_DOCS=1, for the message.
::testing::AssertionResult MatchesDocPicture(const Rgba& picture, const std::string& name,
                                             const std::string& testProgram);

}  // namespace velmor::test
