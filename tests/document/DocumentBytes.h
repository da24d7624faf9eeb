#pragma once

// A byte-level encoder written from the format description alone, independent of the
// document writer, so that reader tests do not only check the writer against itself.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class DocumentBytes
{
public:
    DocumentBytes& raw(const std::string& bytes)
    {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    DocumentBytes& u8(uint8_t value)
    {
        Data.push_back(value);
        return *this;
    }
    DocumentBytes& u16(uint16_t value) { return little(value, 2); }
    DocumentBytes& i32(int64_t value) { return little(static_cast<uint32_t>(value), 4); }
    DocumentBytes& f32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return little(bits, 4);
    }
    DocumentBytes& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    DocumentBytes& str(const std::string& text)
    {
        i32(static_cast<int64_t>(text.size()));
        return raw(text);
    }
    //! A chunk whose body is written by fill; the length is filled in afterwards.
    DocumentBytes& chunk(uint16_t tag, const std::function<void(DocumentBytes&)>& fill)
    {
        u16(tag);
        const size_t at = Data.size();
        i32(0);
        fill(*this);
        const uint32_t length = static_cast<uint32_t>(Data.size() - at - 4);
        for (int i = 0; i < 4; ++i)
            Data[at + i] = static_cast<uint8_t>(length >> (8 * i));
        return *this;
    }
    DocumentBytes& header(const std::string& tag = "tarn", const std::string& version = "0510")
    {
        return raw(tag).raw(version).i32(0);
    }
    //! A node record's common part.
    DocumentBytes& nodeRecord(const std::string& type, int32_t id, const std::string& name,
                              bool visible = true)
    {
        raw(type).i32(id).str(name).vec3(1, 2, 3).vec3(10, 20, 30).vec3(1, 1, 1);
        return u8(visible ? 1 : 0).i32(1);
    }
    //! A material record with the given material type and diffuse colour, no textures.
    DocumentBytes& material(int32_t type, uint32_t diffuse)
    {
        i32(type).i32(0xFFFFFFFF).i32(diffuse).i32(0).i32(0xFFFFFFFF);
        f32(0).f32(0).f32(0);
        u8(0).u8(1).u8(1).u8(1).u8(1).u8(1).u8(0).u8(0).u8(0);
        for (int layer = 0; layer < 4; ++layer)
            str("").u8(1).u8(0).u8(0).u16(0);
        return *this;
    }
    //! A scene chunk of a type with a scene header and the given nested chunks.
    DocumentBytes& scene(int32_t type, const std::string& name,
                         const std::function<void(DocumentBytes&)>& fill = {})
    {
        return chunk(2,
                     [&](DocumentBytes& b)
                     {
                         b.i32(type).chunk(26,
                                           [&](DocumentBytes& h) { h.str(name).i32(0xFF102030); });
                         if (fill)
                             fill(b);
                     });
    }

    std::vector<uint8_t> Data;

private:
    DocumentBytes& little(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
};
