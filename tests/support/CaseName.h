// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <gtest/gtest.h>
#include <string>

// Names each row of a test table after its `name` field, so a failure says which case broke.
struct CaseName
{
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case> &row) const
    {
        return std::string(row.param.name);
    }
};
