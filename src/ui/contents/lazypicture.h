// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A row of a list widget or combo box whose picture is made the first time the view asks for it,
// which it does when it draws the row: a list of many images opens at once and converts only what
// comes into view. The view must not ask every row for its size (uniform item sizes), or it would
// make every picture to measure it.

#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

template <class Item> class TLazyPicture : public Item
{
public:
    // role: the role the picture is given in (Qt::DecorationRole for an icon).
    template <class... Args>
    TLazyPicture(int role, std::function<QVariant()> make, Args &&...args)
        : Item(std::forward<Args>(args)...)
        , m_role(role)
        , m_make(std::move(make))
    {
    }

    QVariant data(int role) const override
    {
        if (role != m_role)
            return Item::data(role);
        if (!m_picture)
            m_picture = m_make();
        return *m_picture;
    }

    bool Made() const { return m_picture.has_value(); }

private:
    int m_role;
    std::function<QVariant()> m_make;
    mutable std::optional<QVariant> m_picture;
};
