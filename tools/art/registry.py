# The painter registry: each art module registers the function that draws a given name.
PAINTERS = {}


def paints(*names):
    """Register the decorated function as the painter of every name given; it is called as fn(ctx, w, h, name)."""
    def register(fn):
        for name in names:
            if name in PAINTERS:
                raise ValueError(f"two painters for {name}")
            PAINTERS[name] = fn
        return fn
    return register
