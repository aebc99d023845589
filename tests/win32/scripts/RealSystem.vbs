Function Twice(s, n)
  Twice = s & s & CStr(n * 2)
End Function
