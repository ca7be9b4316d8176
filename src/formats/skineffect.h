// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Scalable skin items and their effect queues. Commands and properties remember their positions in
// the skin's stream like elements do; a property that cannot be read completely is dropped.

#include "formats/skinelement.h"

class TScalableItem;

class TEffectProperty
{
public:
    enum Kind : quint16 { IntKind = 0, BmpKind = 0x0200 };

    virtual ~TEffectProperty() = default;
    // Writes the property's bytes again at its position.
    virtual void Rewrite(QBuffer &stream) const;
    virtual void WriteTo(QByteArray &out) const;

    qint64 Position() const { return m_position; }
    quint16 Length() const { return m_length; }
    quint16 PropertyKind() const { return m_kind; }
    const QString &Name() const { return m_name; }

protected:
    friend class TEffectCommand;
    friend class TScalableItem;
    qint64 m_position = 0;
    quint16 m_length = 0;
    quint16 m_kind = 0;
    QString m_name;
    QByteArray m_raw; // the unparsed bytes of a kind this program does not know
};

class TIntProperty : public TEffectProperty
{
public:
    TIntProperty(const QString &name, qint32 value);
    void WriteTo(QByteArray &out) const override;
    qint32 Value() const { return m_value; }

private:
    friend class TEffectCommand;
    friend class TScalableItem;
    qint32 m_value = 0;
};

class TBmpProperty : public TEffectProperty
{
public:
    TBmpProperty(const QString &name, quint32 bitmapID, quint32 maskID);
    void WriteTo(QByteArray &out) const override;
    quint32 BitmapID() const { return m_bitmapID; }
    quint32 MaskID() const { return m_maskID; }

private:
    friend class TEffectCommand;
    friend class TScalableItem;
    quint32 m_bitmapID = 0;
    quint32 m_maskID = 0;
    quint32 m_word = 1;
};

class TEffectCommand
{
public:
    static constexpr qint64 kFixedSize = 21; // length, type word, UID, six bytes, count, 0xF5

    qint64 Position() const { return m_position; }
    quint32 Length() const { return m_length; }
    quint32 FEffectUID() const { return m_effectUID; }
    // Input A, input B and output, each written high byte first.
    quint16 InputA() const { return m_pairs[0]; }
    quint16 InputB() const { return m_pairs[1]; }
    quint16 Output() const { return m_pairs[2]; }
    int PropertyCount() const { return int(m_properties.size()); }
    TEffectProperty *Property(int index) const { return m_properties.at(size_t(index)).get(); }
    TBmpProperty *FirstBmpProperty() const;

    void ReadFrom(ByteReader &chunk, qint64 position);
    void WriteTo(QByteArray &out) const;
    void ShiftPositions(qint64 from, qint64 delta);

private:
    friend class TScalableItem;
    friend class TSkinElements;
    qint64 m_position = 0;
    quint32 m_length = 0;
    quint32 m_typeWord = skintype::kEffectCommand;
    quint32 m_effectUID = 0;
    quint16 m_pairs[3] = { 0, 0, 0 };
    std::vector<std::unique_ptr<TEffectProperty>> m_properties; // the effect properties
};

class TScalableItem : public TSkinElement
{
public:
    static constexpr qint64 kCountOffset = 32;
    static constexpr qint64 kCommandsOffset = 34;

    TScalableItem();
    void WritePayload(QByteArray &out) const override;
    void ReadFrom(ByteReader &payload) override;
    bool Accepts(quint32 typeWord, quint32) const override { return typeWord == skintype::kScalable; }
    void ShiftPositions(qint64 from, qint64 delta) override;

    TSkinItemID Parent() const { return m_parent; }
    void SetParent(TSkinItemID parent);
    int CommandCount() const { return int(m_queue.size()); }
    TEffectCommand *Command(int index) const { return m_queue.at(size_t(index)).get(); }
    // The first command with the bitmap effect, or null.
    TEffectCommand *BitmapEffect() const;

    void SetBitmapProperty(TBmpProperty *property, quint32 bitmapID, quint32 maskID);
    void SetIntValue(TIntProperty *property, qint32 value);

private:
    friend class TSkinElements;
    TSkinItemID m_parent;
    quint8 m_bytes[4] = { 0, 1, 0, 2 };
    quint32 m_word = 0;
    std::vector<std::unique_ptr<TEffectCommand>> m_queue; // the effect queue
};
