// A small record that show files may carry beside the document: two values, stored in order.
// Only the archive makes one, when a stream names its class.
#pragma once

#include "platform/framework.h"

class DocumentCompanion : public CObject {
    DECLARE_SERIAL(DocumentCompanion)
public:
    DocumentCompanion() = default;
    void Serialize(CArchive& ar) override;

    LONG m_nFirst = 0;
    LONG m_nSecond = 1;
};
