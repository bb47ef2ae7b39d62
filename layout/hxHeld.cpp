/*
 * Chains the holds on one object in a doubly linked list headed in that object, so either side may
 * go first.
 */
#include "layout/hxHeld.h"

void hxHoldable::DropHolds()
{
    // Unlink moves the list's head on, which ends this loop.
    while (m_pFirstHold)
        m_pFirstHold->Unlink();
}

void hxHoldBase::Link(hxHoldable* target, void* object)
{
    Unlink();
    m_pTarget = target;
    m_pObject = object;
    m_pNext = target->m_pFirstHold;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    target->m_pFirstHold = this;
}

void hxHoldBase::Unlink()
{
    if (!m_pTarget)
        return;
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        m_pTarget->m_pFirstHold = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    m_pTarget = nullptr;
    m_pObject = nullptr;
    m_pPrev = m_pNext = nullptr;
}
