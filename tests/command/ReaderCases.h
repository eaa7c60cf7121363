#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MessageCapture.h"
#include "ReaderTestStore.h"

// One line given to a reader: its result, the error text it leaves ("" when
// none is set), the messages it issues and what it stores.
struct ReaderCase {
    const char* line;
    int result;
    const char* errorText;
    std::vector<std::string> messages;
    std::function<void(ReaderStore&)> check;
};

using ReadLine = std::function<int(const char* line, ReaderStore& store)>;
using MakeStore = std::function<std::unique_ptr<ReaderStore>()>;

inline std::unique_ptr<ReaderStore> StoreWithoutDatabase() { return std::make_unique<ReaderStore>(); }

// Runs every case on a fresh store.
inline void RunReaderCases(const std::vector<ReaderCase>& cases, const ReadLine& read,
                           const MakeStore& make = StoreWithoutDatabase) {
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::unique_ptr<ReaderStore> store = make();
        MessageCapture capture;
        EXPECT_EQ(read(c.line, *store), c.result);
        EXPECT_EQ(store->ErrorText(), c.errorText);
        EXPECT_EQ(capture.ErrorTexts(), c.messages);
        if (c.check) c.check(*store);
    }
}
