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

TEST(UpdateSignatureTest, RejectsChangedBytes)
{
    const TestSigningKey key;
    QByteArray changed = Data;
    changed[0] = 'T';
    EXPECT_FALSE(UpdateSignature::verify(changed, key.sign(Data),
                                         UpdateSignature::parsePublicKey(key.publicKeyHex())));
}

TEST(UpdateSignatureTest, RejectsAnotherKeysSignature)
{
    const TestSigningKey publisher;
    const TestSigningKey stranger;
    EXPECT_FALSE(UpdateSignature::verify(Data, stranger.sign(Data),
                                         UpdateSignature::parsePublicKey(publisher.publicKeyHex())));
}

TEST(UpdateSignatureTest, RejectsASignatureOfTheWrongSize)
{
    const TestSigningKey key;
    const QByteArray signature = key.sign(Data);
    const QByteArray publicKey = UpdateSignature::parsePublicKey(key.publicKeyHex());
    EXPECT_FALSE(UpdateSignature::verify(Data, signature.left(63), publicKey));
    EXPECT_FALSE(UpdateSignature::verify(Data, signature + 'x', publicKey));
    EXPECT_FALSE(UpdateSignature::verify(Data, QByteArray(), publicKey));
}

TEST(UpdateSignatureTest, WithoutAKeyNothingIsAuthentic)
{
    const TestSigningKey key;
    EXPECT_FALSE(UpdateSignature::verify(Data, key.sign(Data), QByteArray()));
}

TEST(UpdateSignatureTest, PublicKeyNeedsExactlySixtyFourHexDigits)
{
    const TestSigningKey key;
    EXPECT_EQ(UpdateSignature::parsePublicKey(key.publicKeyHex()).size(), 32);
    EXPECT_EQ(UpdateSignature::parsePublicKey(key.publicKeyHex().toUpper()).size(), 32);
    EXPECT_TRUE(UpdateSignature::parsePublicKey(QString()).isEmpty());
    EXPECT_TRUE(UpdateSignature::parsePublicKey(key.publicKeyHex().left(62)).isEmpty());
    EXPECT_TRUE(UpdateSignature::parsePublicKey(key.publicKeyHex() + QStringLiteral("00")).isEmpty());
    EXPECT_TRUE(UpdateSignature::parsePublicKey(QString(64, QLatin1Char('g'))).isEmpty());
}

} // namespace
