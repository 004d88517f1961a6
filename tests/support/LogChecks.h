// Questions the tests ask of a log's records.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/MessageManager.h"

// Whether any record's text holds fragment.
inline bool LogHolds(const KestrelEngine::MessageManager& log, const std::string& fragment)
{
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).text.find(fragment) != std::string::npos)
            return true;
    return false;
}

inline unsigned LogErrorCount(const KestrelEngine::MessageManager& log)
{
    unsigned n = 0;
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        n += log.GetRecord(i).type == KestrelEngine::MessageType::Error ? 1 : 0;
    return n;
}

// A failure for every record whose text carries an "Error:" prefix.
inline void ExpectNoErrorText(const KestrelEngine::MessageManager& log)
{
    for (unsigned i = 0; i < log.GetRecordCount(); ++i)
        EXPECT_EQ(log.GetRecord(i).text.find("Error:"), std::string::npos) << log.GetRecord(i).text;
}
