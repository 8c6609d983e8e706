#include "exit_page.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitPage, OpensOnTheSecondsThatAreMultiplesOfThree) {
    // Every second of a minute: due exactly at 0, 3, ..., 57.
    const bool due[60] = {
        1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0,
        0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
        0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
    };
    int opened = 0;
    for (int s = 0; s < 60; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(exitPageDue(s), due[s]);
        opened += exitPageDue(s);
    }
    EXPECT_EQ(opened, 20);
}

TEST(ExitPage, AddressIsAFixedWebPage) {
    const std::string address = kExitPageAddress;
    // The stand-in browser of the end-to-end tests is registered for http: the scheme is part of the contract.
    EXPECT_EQ(address.rfind("http://", 0), 0u);
    EXPECT_GT(address.size(), std::string("http://").size());
}

}  // namespace
