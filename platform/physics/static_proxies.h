// Static colliders in Bullet's broadphase, built as one balanced tree.
//
// Bullet's own createProxy puts every proxy among the moving ones, pairs it with
// everything it overlaps (statics never pair with statics, but the search is paid), and
// later migrates it to the tree of fixed proxies, which it then rebalances a hundredth at
// a time over many steps; one-by-one inserts of a scene laid out in order also make that
// tree deep. Here a static proxy is made outside the tree (`makeStaticProxy`), and those
// made since the last settle are built into a balanced subtree of the fixed tree at once
// (`settleStaticProxies`: median splits on the longest axis, n log n; a proxy that covers
// half of its node's bounds or more is split off as a child of its own first), then
// paired with the moving proxies through the pair cache's own filter. A settled proxy is
// taken down with Bullet's destroyProxy; one never settled with `freeUnsettledProxy`.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace hb::detail {

btDbvtProxy* makeStaticProxy(btDbvtBroadphase& broadphase, btCollisionObject& obj, const btVector3& mn,
                             const btVector3& mx, int group, int mask);
void settleStaticProxies(btDbvtBroadphase& broadphase, std::vector<btDbvtProxy*>& pending);
void freeUnsettledProxy(btDbvtProxy* proxy);

}  // namespace hb::detail
