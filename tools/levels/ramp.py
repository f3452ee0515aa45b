def design(n, seed):
    raise NotImplementedError
