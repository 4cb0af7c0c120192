// Shared page-attribute records and the holders through which model objects use them: a size
// pair, four lengths, three integers and a scale mode, observable and undo-recordable.
#pragma once

#include <array>

#include "modelcore/ModelUnits.h"
#include "modelcore/Ref.h"
#include "modelcore/UndoableObject.h"

class AttributeRecord : public UndoableObject {
    DECLARE_SERIAL(AttributeRecord)
public:
    static constexpr LONG PropSize = 76;
    static constexpr LONG PropLengths = 84;
    static constexpr LONG PropValue100 = 100;
    static constexpr LONG PropValue104 = 104;
    static constexpr LONG PropValue108 = 108;
    static constexpr LONG PropScaleMode = 112;

    // How a page's picture is fitted: by the smaller ratio, each axis by its own, or not at all.
    enum ScaleMode : LONG { ScaleUniform = 0, ScaleEachAxis = 1, ScaleNone = 2 };

    using SizeCell = std::array<LONG, 2>;
    using LengthsCell = std::array<LONG, 4>;

    AttributeRecord() = default;
    // A fresh base and copies of every attribute.
    AttributeRecord(const AttributeRecord& other);
    AttributeRecord& operator=(const AttributeRecord&) = delete;

    // The base part, width and height, the four lengths, then values 108, 104, 100 and the scale
    // mode.
    void Serialize(CArchive& ar) override;

    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }
    LONG GetHeight() const { return m_nHeight; }
    LONG GetScaleMode() const { return m_nScaleMode; }

    // Cells: SizeCell for 76, LengthsCell for 84, LONG for 100, 104, 108 and 112.
    PropertyHandle GetPropertyCopy(LONG id) override;
    // Every swap is announced as finished (with the record as source) before it starts.
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    // Model lengths of one inch each; kept and stored, not interpreted.
    LengthsCell m_lengths { UnitsPerInch, UnitsPerInch, UnitsPerInch, UnitsPerInch };
    LONG m_nValue100 = 4;
    LONG m_nValue104 = 1;
    LONG m_nValue108 = 0;
    LONG m_nScaleMode = ScaleUniform;
    // 1 after construction and copying; neither stored nor interpreted.
    LONG m_nCopyMark = 1;

private:
    template <typename T> void SwapNoticed(T& field, PropertyHandle value);
};

// The handle to one counted record: observers, the undo context and the properties of a holder are
// those of its record. Holders either share a record or own a copy of one.
class AttributeHolder : public UndoableObject {
    DECLARE_SERIAL(AttributeHolder)
public:
    // No record.
    AttributeHolder() = default;
    // A new record copied from the source's (none when the source has none).
    AttributeHolder(const AttributeHolder& other);
    // Shares the record (one more reference); null gives no record.
    explicit AttributeHolder(AttributeRecord* record);
    AttributeHolder& operator=(const AttributeHolder&) = delete;
    ~AttributeHolder() override;

    // Releases the record and forgets it, then one reference of the holder.
    void ReleaseWithRecord();

    // The base part, then the record as an object reference, so shared records stay shared.
    void Serialize(CArchive& ar) override;

    AttributeRecord* GetRecord() const { return m_pRecord; }
    // The record's attributes; 0 without a record.
    CSize GetSize() const;
    LONG GetWidth() const;
    LONG GetHeight() const;
    LONG GetScaleMode() const;

    void AddObserver(ChangeNotifier* observer, LONG reserved = 0) override;
    void RemoveObserver(ChangeNotifier* observer) override;
    // The record's context first, then the holder's own.
    BOOL SetUndoContext(ChangeHistoryList* context) override;

    PropertyHandle GetPropertyCopy(LONG id) override;
    void SwapProperty(LONG id, PropertyHandle* value) override;
    void FreePropertyCopy(LONG id, PropertyHandle value) override;

private:
    Ref<AttributeRecord> m_pRecord;
};

// Read object references that must be of the class (null allowed).
CArchive& ReadAttributeRecord(CArchive& ar, AttributeRecord*& record);
CArchive& ReadAttributeHolder(CArchive& ar, AttributeHolder*& holder);
