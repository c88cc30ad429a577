#pragma once
// QVERIFY and QCOMPARE for helpers that return whether their checks held.
//
// Qt's macros return from the function they are written in, so in a void
// helper they end the helper and the test goes on. These record the failure
// in the same way and return false; the test verifies the helper's result
// (QVERIFY(OpenPage(form))), so that a failed check stops it where it failed.

#include <QtTest>

#define CHECK_VERIFY(statement)                                                                                        \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__))                         \
            return false;                                                                                              \
    } while (false)

#define CHECK_VERIFY2(statement, description)                                                                          \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, description, __FILE__, __LINE__))                \
            return false;                                                                                              \
    } while (false)

#define CHECK_COMPARE(actual, expected)                                                                                \
    do {                                                                                                               \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                                \
            return false;                                                                                              \
    } while (false)
