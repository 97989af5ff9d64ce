// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateSignature.h"

#include "tests/updater/TestSigningKey.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Data = "the bytes of a program file";

TEST(UpdateSignatureTest, AcceptsTheSignatureOfTheKeysOwner)
{
    const TestSigningKey key;
    EXPECT_TRUE(
        UpdateSignature::verify(Data, key.sign(Data), UpdateSignature::parsePublicKey(key.publicKeyHex())));
}

// The signature is made over the original Data while the changed copy is verified, so the bytes
// and the signature no longer match.
TEST(UpdateSignatureTest, RejectsChangedBytes)
{
    const TestSigningKey key;
    QByteArray changed = Data;
    // The first byte of Data is 't', so writing 'T' changes exactly one byte and keeps the length
    // the same.
    changed[0] = 'T';
    EXPECT_FALSE(UpdateSignature::verify(changed, key.sign(Data),
                                         UpdateSignature::parsePublicKey(key.publicKeyHex())));
}

TEST(UpdateSignatureTest, RejectsAnotherKeysSignature)
{
    const TestSigningKey publisher;
    // The test can only pass if two separately constructed TestSigningKey objects hold different
    // key pairs.
    const TestSigningKey stranger;
    EXPECT_FALSE(UpdateSignature::verify(Data, stranger.sign(Data),
                                         UpdateSignature::parsePublicKey(publisher.publicKeyHex())));
}

TEST(UpdateSignatureTest, RejectsASignatureOfTheWrongSize)
{
    const TestSigningKey key;
    const QByteArray signature = key.sign(Data);
    const QByteArray publicKey = UpdateSignature::parsePublicKey(key.publicKeyHex());
    // The test treats 64 bytes as the right size: one byte short, one byte over and empty must
    // each be refused.
    EXPECT_FALSE(UpdateSignature::verify(Data, signature.left(63), publicKey));
    EXPECT_FALSE(UpdateSignature::verify(Data, signature + 'x', publicKey));
    EXPECT_FALSE(UpdateSignature::verify(Data, QByteArray(), publicKey));
}

TEST(UpdateSignatureTest, WithoutAKeyNothingIsAuthentic)
{
    const TestSigningKey key;
    // An empty public key, which is what parsePublicKey returns for bad input, makes verify refuse
    // even a correct signature.
    EXPECT_FALSE(UpdateSignature::verify(Data, key.sign(Data), QByteArray()));
}

TEST(UpdateSignatureTest, PublicKeyNeedsExactlySixtyFourHexDigits)
{
    const TestSigningKey key;
    // 64 hex digits decode to 32 bytes, and upper-case digits are accepted as well as lower-case.
    EXPECT_EQ(UpdateSignature::parsePublicKey(key.publicKeyHex()).size(), 32);
    EXPECT_EQ(UpdateSignature::parsePublicKey(key.publicKeyHex().toUpper()).size(), 32);
    EXPECT_TRUE(UpdateSignature::parsePublicKey(QString()).isEmpty());
    // 62 digits and 66 digits are both refused, not cut down or padded, and 64 copies of 'g' fail
    // because 'g' is not a hex digit.
    EXPECT_TRUE(UpdateSignature::parsePublicKey(key.publicKeyHex().left(62)).isEmpty());
    EXPECT_TRUE(UpdateSignature::parsePublicKey(key.publicKeyHex() + QStringLiteral("00")).isEmpty());
    EXPECT_TRUE(UpdateSignature::parsePublicKey(QString(64, QLatin1Char('g'))).isEmpty());
}

// The publisher's tool and every updater must agree on these bytes to the last one.
TEST(UpdateSignatureTest, SignedMessagesAreTagVersionNameAndBytesSeparatedByNul)
{
    // The explicit length is needed because the literal holds NUL bytes that would end a plain C
    // string. The length is 22 tag bytes plus a NUL, 7 version bytes plus a NUL, and 6 bytes of
    // "[file]", which makes 37.
    EXPECT_EQ(UpdateSignature::listMessage(QStringLiteral("1.2.0.0"), "[file]"),
              QByteArray("quillmaker-update-list\0"
                         "1.2.0.0\0"
                         "[file]",
                         37));
    // The name goes in as UTF-8: the two characters are 6 bytes. That gives 23 + 8 + 6 + 1 NUL + 2
    // bytes of "MZ" = 40, with no NUL after the file bytes.
    EXPECT_EQ(UpdateSignature::fileMessage(QStringLiteral("1.2.0.0"), QStringLiteral("程序"), "MZ"),
              QByteArray("quillmaker-update-file\0"
                         "1.2.0.0\0"
                         "\xE7\xA8\x8B\xE5\xBA\x8F\0"
                         "MZ",
                         40));
}

// Moving the boundary between name and bytes, or between version and name, changes the message, so a
// signature for one file never covers another that glues the same characters differently.
TEST(UpdateSignatureTest, NoTwoPartitionsGiveTheSameMessage)
{
    // "ab" plus "c" and "a" plus "bc" join to the same characters, but the NUL after the name
    // falls in a different place.
    EXPECT_NE(UpdateSignature::fileMessage(QStringLiteral("1"), QStringLiteral("ab"), "c"),
              UpdateSignature::fileMessage(QStringLiteral("1"), QStringLiteral("a"), "bc"));
    EXPECT_NE(UpdateSignature::fileMessage(QStringLiteral("1.2"), QStringLiteral("x"), "y"),
              UpdateSignature::fileMessage(QStringLiteral("1"), QStringLiteral(".2x"), "y"));
    // The leading tag differs between the two kinds, so a list's signature can never pass for a
    // file's.
    EXPECT_NE(UpdateSignature::listMessage(QStringLiteral("1"), "x"),
              UpdateSignature::fileMessage(QStringLiteral("1"), QString(), "x"));
}

} // namespace
