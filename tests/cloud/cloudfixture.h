/*
 * Shared helpers for the account and update tests, used alongside a local HTTP server from
 * testkit. They provide canned JSON replies, settings access that syncs every change to disk, and
 * raw reads of the settings file. There is a window-wide button lookup by caption and a UTF-8
 * SHA-512 hex digest that matches what the login code sends. A recorder swaps in its own
 * message-box presenter, and an OpenSSL Ed25519 key can write its public half as PEM and produce
 * Base64 signatures.
 */
#pragma once

// Shared pieces of the account and update tests: settings, recorded
// message boxes, and Ed25519 keys made at test time.

#include "platform/appsettings.h"
#include "platform/messageboxes.h"
#include "platform/paths.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <testkit.h>

namespace cloudfixture {

const QByteArray okBody = R"({"code":200})";
const QByteArray role255Body = R"({"code":200,"message":[{"role":255}]})";

inline testkit::HttpReply jsonReply(int status, const QByteArray& body)
{
    testkit::HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// An invalid QVariant removes the key rather than storing an empty value. sync() flushes the
// change at once, so settingsFileContent() and a later AccountLogin both see it.
inline void setSetting(const QString& key, const QVariant& value)
{
    auto settings = openAppSettings();
    if (value.isValid())
        settings->setValue(key, value);
    else
        settings->remove(key);
    settings->sync();
}

inline QVariant setting(const QString& key)
{
    return openAppSettings()->value(key);
}

inline QByteArray settingsFileContent()
{
    QFile file(platformPaths::settingsFile());
    // An unreadable or missing file yields an empty array, so contains() checks on it simply come
    // out false.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The button of the account dialog that holds edit, by its caption.
inline QPushButton* dialogButton(QLineEdit* edit, const QString& caption)
{
    // Searches every button in the edit's top-level window and returns the first exact caption
    // match. It returns nullptr when nothing matches, and callers click the result directly.
    for (QPushButton* button : edit->window()->findChildren<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

inline QString sha512Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha512).toHex());
}

// Records every message box instead of showing it.
struct BoxRecorder {
    QList<messageBoxes::Request> boxes;
    BoxRecorder()
    {
        // The presenter captures this, so it is valid only while the recorder lives. The
        // destructor installs an empty presenter. Every box is answered Yes.
        messageBoxes::setPresenter([this](const messageBoxes::Request& request) {
            boxes.append(request);
            return QMessageBox::Yes;
        });
    }
    ~BoxRecorder() { messageBoxes::setPresenter({}); }
    QStringList texts() const
    {
        QStringList list;
        for (const auto& box : boxes)
            list << box.text;
        return list;
    }
};

// An Ed25519 key pair made with OpenSSL for the test run.
class SigningKey {
public:
    // EVP_PKEY_Q_keygen returns null on failure, which isValid() reports. The unique_ptr frees the
    // key with EVP_PKEY_free.
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}
    bool isValid() const { return m_key != nullptr; }

    bool writePublicPem(const QString& path) const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key.get());
        char* data = nullptr;
        // data points into the BIO's own buffer, so the file is written before BIO_free releases
        // it.
        const long size = BIO_get_mem_data(bio, &data);
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(data, size) == size;
        BIO_free(bio);
        return ok;
    }

    QByteArray signBase64(const QByteArray& data) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // An Ed25519 signature is 64 bytes. The digest argument is null because Ed25519 signs the
        // message in one call, and length is updated to the bytes actually written before the
        // resize.
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
            reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        signature.resize(int(length));
        return signature.toBase64();
    }

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_key;
};

}
