#include "platform/physics/static_proxies.h"

#include <algorithm>
#include <vector>

namespace hb::detail {

namespace {

btDbvtNode* newNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = node->childs[1] = nullptr;
    return node;
}

btScalar area(const btVector3& mn, const btVector3& mx) {
    const btVector3 d = mx - mn;
    return d.x() * d.y() + d.y() * d.z() + d.z() * d.x();
}

// A proxy with its centre and surface, worked out once for the whole build.
struct Item {
    btDbvtProxy* proxy;
    btVector3 centre;
    btScalar area;
};

btDbvtNode* build(Item* first, Item* last, btDbvtNode* parent) {
    btDbvtNode* node = newNode(parent);
    if (last - first == 1) {
        btDbvtProxy* p = first->proxy;
        node->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
        node->data = p;
        node->childs[1] = nullptr;  // a leaf
        p->leaf = node;
        return node;
    }
    btVector3 lo = first->centre, hi = lo;
    btVector3 mn = first->proxy->m_aabbMin, mx = first->proxy->m_aabbMax;
    Item* largest = first;
    for (Item* p = first; p != last; ++p) {
        lo.setMin(p->centre);
        hi.setMax(p->centre);
        mn.setMin(p->proxy->m_aabbMin);
        mx.setMax(p->proxy->m_aabbMax);
        if (p->area > largest->area) largest = p;
    }
    // A proxy as large as half the node (a floor under a room of props) is a child of
    // its own: split among small ones by its centre, it would stretch every node on its
    // way down to its size, and each query would walk into all of them.
    if (largest->area * 2 >= area(mn, mx)) {
        std::iter_swap(first, largest);
        node->childs[0] = build(first, first + 1, node);
        node->childs[1] = build(first + 1, last, node);
        Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
        return node;
    }
    const int axis = (hi - lo).maxAxis();
    Item* mid = first + (last - first) / 2;
    std::nth_element(first, mid, last,
                     [axis](const Item& a, const Item& b) { return a.centre[axis] < b.centre[axis]; });
    node->childs[0] = build(first, mid, node);
    node->childs[1] = build(mid, last, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Reports each moving proxy that overlaps a new static one to the pair cache, which
// applies the physics' own pair filter.
struct Pairer final : btDbvt::ICollide {
    btOverlappingPairCache& pairs;
    explicit Pairer(btOverlappingPairCache& cache) : pairs(cache) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        pairs.addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    }
};

}  // namespace

btDbvtProxy* makeStaticProxy(btDbvtBroadphase& broadphase, btCollisionObject& obj, const btVector3& mn,
                             const btVector3& mx, int group, int mask) {
    // As btDbvtBroadphase::createProxy allocates it, so that destroyProxy frees it.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(mn, mx, &obj, group, mask);
    proxy->m_uniqueId = ++broadphase.m_gid;
    proxy->stage = btDbvtBroadphase::STAGECOUNT;  // fixed: never migrated
    proxy->leaf = nullptr;                        // in the tree once settled
    return proxy;
}

void freeUnsettledProxy(btDbvtProxy* proxy) {
    proxy->~btDbvtProxy();
    btAlignedFree(proxy);
}

void settleStaticProxies(btDbvtBroadphase& broadphase, std::vector<btDbvtProxy*>& pending) {
    if (pending.empty()) return;
    btDbvt& fixed = broadphase.m_sets[1];
    std::vector<Item> items;
    items.reserve(pending.size());
    for (btDbvtProxy* p : pending)
        items.push_back({p, (p->m_aabbMin + p->m_aabbMax) * btScalar(0.5), area(p->m_aabbMin, p->m_aabbMax)});
    btDbvtNode* subtree = build(items.data(), items.data() + items.size(), nullptr);
    if (!fixed.m_root) {
        fixed.m_root = subtree;
    } else {
        btDbvtNode* top = newNode(nullptr);
        top->childs[0] = fixed.m_root;
        top->childs[1] = subtree;
        fixed.m_root->parent = top;
        subtree->parent = top;
        Merge(top->childs[0]->volume, subtree->volume, top->volume);
        fixed.m_root = top;
    }
    fixed.m_leaves += int(pending.size());
    // The list of fixed proxies, as Bullet keeps it (destroyProxy unlinks from it).
    btDbvtProxy*& list = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    for (btDbvtProxy* p : pending) {
        p->links[0] = nullptr;
        p->links[1] = list;
        if (list) list->links[0] = p;
        list = p;
    }
    pending.clear();
    broadphase.m_needcleanup = true;
    if (btDbvtNode* moving = broadphase.m_sets[0].m_root) {
        Pairer pairer(*broadphase.m_paircache);
        fixed.collideTT(moving, subtree, pairer);
    }
}

}  // namespace hb::detail
