' Evaluates VB declarations with the VBScript engine and compares each value
' with the one the table's generator computed.
'
'   cscript //nologo check_declarations.vbs DECLARATIONS VALUES RESULT
'
' DECLARATIONS: "Private Const NAME = VALUE" statements, CR LF after each,
' a statement continued with " _" on the next line. VALUES: the generator's
' "NAME<TAB>i<TAB>DECIMAL", "NAME<TAB>r<TAB>M<TAB>E" (M * 2^E) and
' "NAME<TAB>s<TAB>HEX" (four digits a code unit) lines. RESULT gets
' "checked N", "equal N" and a "mismatch" or "rejected" line for each
' statement that gives another value or that the engine does not take.
'
' VBScript has no constant expressions: a statement whose value joins
' operands with "&" is evaluated as a variable's assignment instead.
Option Explicit

Const kBatch = 400
Const kPrefix = "Private Const "

Dim fso, args, expected, sc, out
Dim checked, equal
Dim batchCode(399), batchName(399), batchRhs(399), batchSize, batchNames

Set args = WScript.Arguments
Set fso = CreateObject("Scripting.FileSystemObject")
Set expected = CreateObject("Scripting.Dictionary")
expected.CompareMode = 0
Set batchNames = CreateObject("Scripting.Dictionary")
batchNames.CompareMode = 1
batchSize = 0
checked = 0
equal = 0

Set out = fso.CreateTextFile(args(2), True)

Dim text, lines, i, tab1
text = fso.OpenTextFile(args(1), 1).ReadAll
lines = Split(text, vbLf)
For i = 0 To UBound(lines)
  tab1 = InStr(lines(i), vbTab)
  If tab1 > 0 Then expected(Left(lines(i), tab1 - 1)) = Mid(lines(i), tab1 + 1)
Next

Dim statement, nameEnd
text = fso.OpenTextFile(args(0), 1).ReadAll
lines = Split(text, vbCrLf)
statement = ""
For i = 0 To UBound(lines)
  If statement <> "" Then statement = statement & vbCrLf
  statement = statement & lines(i)
  If Right(lines(i), 2) <> " _" Then
    If statement <> "" Then Add statement
    statement = ""
  End If
Next
Flush
out.WriteLine "checked " & checked
out.WriteLine "equal " & equal
out.Close

Sub Add(s)
  Dim name, rhs, code
  nameEnd = InStr(s, " = ")
  If Left(s, Len(kPrefix)) <> kPrefix Or nameEnd = 0 Then
    out.WriteLine "rejected " & s & vbTab & "not a declaration"
    Exit Sub
  End If
  name = Mid(s, Len(kPrefix) + 1, nameEnd - Len(kPrefix) - 1)
  rhs = Mid(s, nameEnd + 3)
  If Not Literal(rhs) Then
    code = "Private " & name & vbCrLf & name & " = " & rhs
  Else
    code = s
  End If
  ' VB's names ignore case: two that differ only in case go in two batches.
  If batchSize = kBatch Or batchNames.Exists(name) Then Flush
  batchCode(batchSize) = code
  batchName(batchSize) = name
  batchRhs(batchSize) = rhs
  batchNames(name) = True
  batchSize = batchSize + 1
End Sub

' Whether a value is one literal, which VBScript takes in a Const: a number,
' or a string that joins nothing (vbLf alone is a named constant).
Function Literal(rhs)
  Dim c
  c = Left(rhs, 1)
  If c = """" Then
    Literal = Not Joined(rhs)
  Else
    Literal = InStr("0123456789-.&", c) > 0
  End If
End Function

' Whether a value joins operands with "&" outside its string literals.
Function Joined(rhs)
  Dim k, inString, c
  inString = False
  For k = 1 To Len(rhs)
    c = Mid(rhs, k, 1)
    If c = """" Then
      inString = Not inString
    ElseIf Not inString And c = "&" Then
      If Mid(rhs, k, 3) = "& _" Or Mid(rhs, k, 2) = "& " Then
        Joined = True
        Exit Function
      End If
    End If
  Next
  Joined = False
End Function

Sub Flush()
  Dim k, values
  If batchSize = 0 Then Exit Sub
  values = Evaluate(0, batchSize - 1)
  If IsArray(values) Then
    For k = 0 To batchSize - 1
      Compare batchName(k), batchRhs(k), values(k)
    Next
  Else
    ' One statement at a time, to name the ones the engine does not take.
    For k = 0 To batchSize - 1
      values = Evaluate(k, k)
      If IsArray(values) Then
        Compare batchName(k), batchRhs(k), values(0)
      Else
        checked = checked + 1
        out.WriteLine "rejected " & batchName(k) & vbTab & values
      End If
    Next
  End If
  batchSize = 0
  batchNames.RemoveAll
End Sub

' The values of batch statements first to last, or the engine's error.
Function Evaluate(first, last)
  Dim code, list, k
  code = ""
  list = ""
  For k = first To last
    code = code & batchCode(k) & vbCrLf
    If list <> "" Then list = list & ", "
    list = list & batchName(k)
  Next
  code = code & "Function Values_()" & vbCrLf & "Values_ = Array(" & list & ")" & vbCrLf & "End Function" & vbCrLf
  ' A fresh engine for each batch: Reset under Wine keeps the names
  ' declared before, and VB names differ by more than case.
  Set sc = Nothing
  Set sc = CreateObject("MSScriptControl.ScriptControl")
  sc.Language = "VBScript"
  On Error Resume Next
  sc.AddCode code
  If Err.Number = 0 Then Evaluate = sc.Eval("Values_()")
  If Err.Number <> 0 Then Evaluate = "error " & Err.Number & " " & Err.Description
  On Error GoTo 0
End Function

Sub Compare(name, rhs, value)
  Dim want, problem
  checked = checked + 1
  If Not expected.Exists(name) Then
    problem = "no computed value"
  Else
    want = expected(name)
    problem = Difference(value, want, rhs)
  End If
  If problem = "" Then
    equal = equal + 1
  Else
    out.WriteLine "mismatch " & name & vbTab & problem
  End If
End Sub

' Empty when value is what the generator computed, else what differs.
Function Difference(value, want, rhs)
  Dim kind, payload, parts, k, x, t, again
  kind = Left(want, 1)
  payload = Mid(want, 3)
  t = VarType(value)
  Difference = ""
  Select Case kind
    Case "i"
      If t < 2 Or t > 5 Then
        Difference = "type " & TypeName(value) & ", want an integer " & payload
      ElseIf Abs(Digits(payload)) > 2 ^ 53 Then
        ' Beyond 2^53 (64-bit values) VB holds only the Double nearest to the
        ' number, and the engine reads such literals to within an ulp or two.
        If Not Near(CDbl(value), Digits(payload)) Then Difference = "value " & value & ", want " & payload
      ElseIf CDbl(value) <> Digits(payload) Then
        Difference = "value " & value & ", want " & payload
      End If
    Case "r"
      parts = Split(payload, vbTab)
      x = Digits(parts(0)) * Power2(CLng(parts(1)))
      ' Wine's engine reads a decimal literal to within an ulp or two, not
      ' correctly rounded, and its reading of a literal near the ends of
      ' Double's range (2.2250738585072014E-308) underflows to 0; there
      ' the same text is read again through its conversion of a string,
      ' which spans the range. tests/table_values_test.cpp checks that
      ' every real of the table reads back exactly.
      If t <> 5 Then
        Difference = "type " & TypeName(value) & ", want a Double " & x
      ElseIf Not Near(value, x) Then
        again = CDbl(rhs)
        If Not Near(again, x) Then Difference = "value " & value & ", want " & x
      End If
    Case "s"
      If t <> 8 Then
        Difference = "type " & TypeName(value) & ", want a String"
      ElseIf Len(value) * 4 <> Len(payload) Then
        Difference = "length " & Len(value) & ", want " & (Len(payload) \ 4)
      Else
        ' Asc, as Wine's engine has no AscW: the table's strings are ASCII,
        ' whose codes are their code units.
        For k = 1 To Len(value)
          If Asc(Mid(value, k, 1)) <> CLng("&H" & Mid(payload, 4 * k - 3, 4)) Then
            Difference = "code unit " & k & " is " & Asc(Mid(value, k, 1)) & ", want &H" & Mid(payload, 4 * k - 3, 4)
            Exit Function
          End If
        Next
      End If
    Case Else
      Difference = "unknown kind " & want
  End Select
End Function

' Whether a is b to within four units in the last place of b. As a ratio:
' Wine's engine stops on a difference of two Doubles that underflows.
Function Near(a, b)
  If b = 0 Then
    Near = a = 0
  Else
    Near = Abs(a / b - 1) <= 2 ^ -50
  End If
End Function

' A decimal integer as the nearest Double, exact up to 2^53, without the
' engine's own conversion of text.
Function Digits(s)
  Dim k, x, negative, start
  negative = Left(s, 1) = "-"
  start = 1
  If negative Then start = 2
  x = CDbl(0)
  For k = start To Len(s)
    x = x * 10 + (Asc(Mid(s, k, 1)) - 48)
  Next
  If negative Then x = -x
  Digits = x
End Function

' 2^e exactly, in steps that stay within the range of a Double.
Function Power2(e)
  Dim x, rest
  x = CDbl(1)
  rest = e
  Do While rest > 1000
    x = x * 2 ^ 1000
    rest = rest - 1000
  Loop
  Do While rest < -1000
    x = x * 2 ^ -1000
    rest = rest + 1000
  Loop
  Power2 = x * 2 ^ rest
End Function
