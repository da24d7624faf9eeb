#pragma once

#include <algorithm>
#include <utility>
#include <vector>

//! A factory's table of constructors keyed by stored type id or code. Types that tests
//! install are looked up before the built-in rows.
template <typename TKey, typename TCreate> class TTarnoTypeTable
{
public:
    struct SRow
    {
        TKey Key;
        TCreate Create;
    };

    explicit TTarnoTypeTable(std::vector<SRow> builtIn) : BuiltIn(std::move(builtIn)) {}

    //! The constructor for the key, or null when the type is unknown.
    TCreate find(TKey key) const
    {
        for (const std::vector<SRow>* rows : {&Extra, &BuiltIn})
            for (const SRow& row : *rows)
                if (row.Key == key)
                    return row.Create;
        return nullptr;
    }

    //! Installs an extra type, replacing an earlier one; null removes it.
    void setExtra(TKey key, TCreate create)
    {
        Extra.erase(std::remove_if(Extra.begin(), Extra.end(),
                                   [key](const SRow& row) { return row.Key == key; }),
                    Extra.end());
        if (create)
            Extra.push_back({key, create});
    }

private:
    std::vector<SRow> BuiltIn;
    std::vector<SRow> Extra;
};
